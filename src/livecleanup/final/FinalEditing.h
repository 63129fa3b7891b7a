#pragma once

#include "dictation/FinalCleanupJob.h"
#include "livecleanup/cloud/ContextualDictionary.h"
#include "livecleanup/editor/RecordingEditingRoute.h"
#include "livecleanup/live/CloudGate.h"
#include "livecleanup/live/CloudTailContext.h"
#include "livecleanup/live/LiveCleanup.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace cantomelle {

// A stopped dictation's contextual editing, fixed when Stop builds its final cleanup job.
struct FinalEditing {
    // The live cleanup whose tail the final cleanup may finish; gone with the recorder.
    QPointer<LiveCleanup> live;
    std::shared_ptr<ContextualEditor> editor;
    std::optional<RecordingEditingRoute> route;
    EditingPermission permission = EditingPermission::onDeviceOnly;
    // None when the user's words failed validation.
    std::optional<ContextualDictionary> dictionary;
    // Asked while the user paused; its answer may spare the cloud edit.
    std::shared_ptr<CloudGate> gate;
    // The live tail may be finished in the cloud.
    std::optional<CloudTailContext> cloudTail;
};

} // namespace cantomelle
