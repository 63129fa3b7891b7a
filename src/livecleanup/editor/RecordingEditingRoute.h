#pragma once

#include "livecleanup/cloud/CloudEditingProvider.h"
#include "livecleanup/cloud/ContextualDictionary.h"
#include "livecleanup/editor/ContextualEditor.h"
#include "livecleanup/editor/EditingPermission.h"

#include <memory>
#include <optional>

namespace cantomelle {

// Whether and how one dictation may use contextual editing: made when it starts, read by the
// cleanup while speaking, the final cleanup and the cancel. Main thread.
struct RecordingEditingRoute {
    std::shared_ptr<ContextualEditor> editor;
    EditingPermission permission = EditingPermission::disabled;
    // Requests carry the user's dictionary; otherwise the empty one.
    bool includesDictionary = false;
    // On the cloud route only: the dictation's way to the provider, which the cloud gate asks.
    std::optional<CloudEditingProvider::RecordingProvider> gate;

    // An injected editor keeps its edits on the device; else the cloud route while the
    // provider holds a cloud-cleanup grant; else none, and cleanup stays on the device.
    static std::optional<RecordingEditingRoute> make(
        std::shared_ptr<ContextualEditor> injected, const std::shared_ptr<CloudEditingProvider>& provider);

    // What the route's requests carry: `words` validated when it includes them, else the
    // empty dictionary; none when the words fail validation, and then nothing is sent.
    std::optional<ContextualDictionary> dictionaryFor(const std::vector<WordEntry>& words) const;
};

} // namespace cantomelle
