#pragma once

#include "notecapture/NoteError.h"

namespace cantomelle {

// Why a live capture cannot go on; raised by the live driver and its audio paths.
enum class NoteCaptureFailure {
    microphonePermission,
    speechPermission,
    noMicrophone,
    invalidSelection,
    invalidAudio,
    noInput,
    stopped,
    deviceLost,
    selectedAppClosed,
};

using NoteCaptureError = NoteError<NoteCaptureFailure>;

} // namespace cantomelle
