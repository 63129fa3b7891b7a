/*
 * Ties a recorder to its cleanup while speaking through a set of callbacks. install fills the
 * hooks; beginDictation then fixes the editing route for one dictation, the passes go straight to
 * the LiveCleanup member, and finalEditing packs route, gate and cloud tail for the final cleanup.
 * The route must be set before a loop is chosen or a pass runs, as these work from it.
 */
#include "livecleanup/live/RecorderLiveCleanup.h"

#include "dictation/Recorder.h"
#include "livecleanup/final/FinalEditing.h"

namespace cantomelle {

// The dictation is built before the live cleanup, which keeps a reference to it, and is destroyed
// after it; the member order in the class ensures this.
RecorderLiveCleanup::RecorderLiveCleanup(Recorder& recorder, std::weak_ptr<CloudEditingProvider> provider)
    : QObject(&recorder), m_recorder(recorder), m_provider(std::move(provider)), m_dictation(recorder),
      m_live(m_dictation)
{
}

RecorderLiveCleanup& RecorderLiveCleanup::install(
    Recorder& recorder, RecorderCleanupHooks& hooks, std::weak_ptr<CloudEditingProvider> provider)
{
    // The recorder owns it as its QObject parent, so the returned reference is good for as long as
    // the recorder lives.
    auto* installed = new RecorderLiveCleanup(recorder, std::move(provider));
    // Each hook tests this pointer, so a call after the object has gone does nothing, or answers
    // with no loop, no editing or an ended pass.
    const QPointer<RecorderLiveCleanup> self(installed);
    hooks.beginDictation = [self] {
        if (self)
            self->beginDictation();
    };
    hooks.cancelEditing = [self] {
        if (self)
            self->m_live.cancelEditing();
    };
    hooks.chooseLoop = [self] { return self ? self->m_live.chooseLoop() : LiveCleanupLoop::none; };
    hooks.finalEditing = [self](const FinalCleanupJob& job) {
        return self ? self->finalEditing(job) : nullptr;
    };
    hooks.resetTail = [self] {
        if (self)
            self->m_live.resetTail();
    };
    hooks.speculationPass = [self](const QUuid& generation, const QString& locale) {
        return self && self->m_live.speculationPass(generation, locale);
    };
    // No cloud context is passed, so this hook finishes on the device; the cloud route gets its
    // context through cloudTail in finalEditing.
    hooks.finishTail = [self](QUuid captureID, QString text, CleanupStyle style, QString locale,
                           std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline,
                           CancelToken token) -> QCoro::Task<std::optional<CleanupOutcome>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->m_live.finishTail(captureID, std::move(text), style, std::move(locale),
            std::move(takeBacks), deadline, std::move(token));
    };
    return *installed;
}

void RecorderLiveCleanup::beginDictation()
{
    // The old gate goes before the route is replaced, so none made for the previous route serves
    // the new dictation.
    m_live.dropCloudGate();
    // A provider gone with the account's end means no route: the device paths.
    m_dictation.setEditingRoute(RecordingEditingRoute::make(nullptr, m_provider.lock()));
}

// Null when the dictation has no route or the job belongs to another capture, whose route may have
// differed.
std::shared_ptr<const FinalEditing> RecorderLiveCleanup::finalEditing(const FinalCleanupJob& job)
{
    const std::optional<RecordingEditingRoute>& route = m_dictation.editingRoute();
    if (!route || m_recorder.captureID() != job.captureID)
        return nullptr;
    auto editing = std::make_shared<FinalEditing>();
    editing->live = &m_live;
    editing->editor = route->editor;
    editing->route = route;
    editing->permission = route->permission;
    editing->dictionary = route->dictionaryFor(m_dictation.dictionaryWords());
    // One favourite emoji, a snippet, or a protected or literal destination is enough to rule out
    // both the gate and the cloud tail.
    const bool cloudOnly = route->permission == EditingPermission::cloudAllowed && !job.isProtected && !job.literal
        && !job.snippet && job.favoriteEmojis.isEmpty();
    // Tested before the gate is asked for, because asking makes one.
    if (cloudOnly && cloudGateApplies(job.style, job.writingContext.surface, job.locale, job.raw))
        editing->gate = m_live.cloudGateIfAvailable();
    // The rest must be edited in the context its front was edited in. If the first tail job kept
    // the tone and the final job wants another, the tail is not offered.
    if (cloudOnly && m_live.tail() && m_live.cloudTailContext() == job.writingContext)
        editing->cloudTail = CloudTailContext { *route, job.writingContext, editing->dictionary };
    return editing;
}

} // namespace cantomelle
