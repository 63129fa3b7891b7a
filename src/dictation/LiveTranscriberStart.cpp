/*
 * Races the engine's preparation against a time limit. Both tasks hold a copy of one OneShot, and
 * the first to complete it sets the answer.
 */
#include "dictation/LiveTranscriberStart.h"

#include "runtime/OneShot.h"
#include "runtime/TaskHandle.h"

namespace cantomelle {

QCoro::Task<LiveTranscriberStart::Answer> LiveTranscriberStart::prepare(LiveTranscriberSource source,
                                                                             QLocale locale, QStringList hints,
                                                                             Seconds within)
{
    OneShot<Answer> once;
    spawnDetached([once, source = std::move(source), locale, hints]() -> QCoro::Task<void> {
        std::shared_ptr<LiveTranscription> prepared;
        // Stands for a source that returns null without throwing.
        LiveTranscriptionUnavailable reason = LiveTranscriptionUnavailable::failed;
        try {
            prepared = co_await source.prepare(locale, hints);
        } catch (const LiveTranscriptionUnavailableError& error) {
            reason = error.reason;
        } catch (...) {
            reason = LiveTranscriptionUnavailable::failed;
        }
        if (!prepared) {
            once.complete(Answer{nullptr, reason});
            co_return;
        }
        // False means the limit answered first. The caller then never receives this transcription,
        // so it has to be cancelled here.
        if (!once.complete(Answer{prepared, reason}))
            co_await prepared->cancel();
    });
    // The deadline ends with the answer, so no sleeper outlives it.
    const TaskHandle<> deadline = spawn([once, within](CancelToken token) -> QCoro::Task<void> {
        co_await clock().sleepFor(within, token);
        once.complete(Answer{nullptr, LiveTranscriptionUnavailable::noAnswer});
    });
    co_return co_await once;
}

} // namespace cantomelle
