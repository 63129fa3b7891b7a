/*
 * Settles at the start of a dictation which editor it may use and builds the dictionary its
 * requests carry, so later steps read one fixed answer.
 */
#include "livecleanup/editor/RecordingEditingRoute.h"

namespace cantomelle {

std::optional<RecordingEditingRoute> RecordingEditingRoute::make(
    std::shared_ptr<ContextualEditor> injected, const std::shared_ptr<CloudEditingProvider>& provider)
{
    // An injected editor wins even when a provider is there, and carries no gate, so the
    // cloud-only steps are skipped for it.
    if (injected)
        return RecordingEditingRoute { std::move(injected), EditingPermission::onDeviceOnly, true, std::nullopt };
    if (!provider)
        return std::nullopt;
    std::optional<CloudEditingProvider::RecordingProvider> recording = provider->recordingProvider();
    if (!recording)
        return std::nullopt;
    // The editor gets its own copy, because the original is moved into the route as its gate.
    auto editor = std::make_shared<ContextualEditor>(std::make_shared<CloudEditingProvider::RecordingProvider>(*recording));
    return RecordingEditingRoute { std::move(editor), EditingPermission::cloudAllowed, recording->includesDictionary(),
        std::move(recording) };
}

std::optional<ContextualDictionary> RecordingEditingRoute::dictionaryFor(const std::vector<WordEntry>& words) const
{
    if (!includesDictionary)
        return ContextualDictionary::empty();
    auto validated = ContextualDictionary::validated(words);
    if (!validated)
        return std::nullopt;
    return std::move(*validated);
}

} // namespace cantomelle
