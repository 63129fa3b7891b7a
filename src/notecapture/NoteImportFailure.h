#pragma once

#include "notecapture/NoteError.h"

#include <optional>

namespace cantomelle {

// How an import failed before any speech work could say more.
enum class NoteImportFailure { unreadableFile, noAudio, fileTooLong, languageUnavailable };

using NoteImportError = NoteError<NoteImportFailure>;

// What one import measured.
struct NoteImportReading {
    // Length of the transcribed audio: frames over sample rate.
    double seconds = 0;
    // Largest absolute sample over all channels; absent when no audio reached the speaker pass.
    std::optional<float> peak;
    // How far the speech analyser got; absent when it reported none.
    std::optional<double> analyzedSeconds;

    bool operator==(const NoteImportReading&) const = default;
};

} // namespace cantomelle
