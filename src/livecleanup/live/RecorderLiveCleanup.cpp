#include "livecleanup/live/RecorderLiveCleanup.h"

#include "dictation/Recorder.h"

namespace cantomelle {

RecorderLiveCleanup::RecorderLiveCleanup(Recorder& recorder)
    : QObject(&recorder), m_dictation(recorder), m_live(m_dictation)
{
}

RecorderLiveCleanup& RecorderLiveCleanup::install(Recorder& recorder, RecorderCleanupHooks& hooks)
{
    auto* installed = new RecorderLiveCleanup(recorder);
    const QPointer<RecorderLiveCleanup> self(installed);
    hooks.resetTail = [self] {
        if (self)
            self->m_live.resetTail();
    };
    hooks.speculationPass = [self](const QUuid& generation, const QString& locale) {
        return self && self->m_live.speculationPass(generation, locale);
    };
    hooks.finishTail = [self](QUuid captureID, QString text, CleanupStyle style, QString locale,
                           std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline,
                           CancelToken token) -> QCoro::Task<std::optional<CleanupOutcome>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->m_live.finishTail(
            captureID, std::move(text), style, std::move(locale), std::move(takeBacks), deadline, std::move(token));
    };
    return *installed;
}

} // namespace cantomelle
