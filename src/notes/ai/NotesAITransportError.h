#pragma once

#include "livecleanup/cloud/NotesAIError.h"
#include "net/HttpFailure.h"

namespace cantomelle {

// Lost connectivity and time-outs are `offline`; every other exchange failure, a refused
// redirect or an oversized reply included, is `unavailable`.
NotesAIError::Kind mapTransportError(const HttpFailure& failure);

} // namespace cantomelle
