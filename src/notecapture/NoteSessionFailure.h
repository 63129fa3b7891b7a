#pragma once

#include "notecapture/NoteError.h"

namespace cantomelle {

// A live checkpoint of the draft could not be written.
enum class NoteSessionFailure { checkpointWrite };

using NoteSessionError = NoteError<NoteSessionFailure>;

} // namespace cantomelle
