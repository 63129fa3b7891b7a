#pragma once

#include "cleanup/RecordingWritingContext.h"
#include "livecleanup/cloud/ContextualDictionary.h"
#include "livecleanup/editor/RecordingEditingRoute.h"

#include <optional>

namespace cantomelle {

// What finishing the live tail in the cloud edits with: the route, the writing context the
// cloud tail jobs used and the dictionary, none when the user's words failed validation.
struct CloudTailContext {
    RecordingEditingRoute route;
    RecordingWritingContext context;
    std::optional<ContextualDictionary> dictionary;
};

} // namespace cantomelle
