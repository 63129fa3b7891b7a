/*
 * Lets the engine's preparation and a time limit compete for one OneShot, whose first completion
 * becomes the answer.
 */
#include "dictation/MacLiveTranscriberStart.h"

#include "runtime/OneShot.h"
#include "runtime/TaskHandle.h"

namespace cantomelle {

QCoro::Task<MacLiveTranscriberStart::Answer> MacLiveTranscriberStart::prepare(MacLiveTranscriberSource source,
                                                                             QLocale locale, QStringList hints,
                                                                             Seconds within)
{
    OneShot<Answer> once;
    spawnDetached([once, source = std::move(source), locale, hints]() -> QCoro::Task<void> {
        std::shared_ptr<MacLiveTranscription> prepared;
        MacLiveTranscriptionUnavailable reason = MacLiveTranscriptionUnavailable::failed;
        try {
            prepared = co_await source.prepare(locale, hints);
        } catch (const LiveTranscriptionUnavailableError& error) {
            reason = error.reason;
        } catch (...) {
            reason = MacLiveTranscriptionUnavailable::failed;
        }
        // Covers both a thrown error and a source that returned null, which keeps the reason
        // `failed`.
        if (!prepared) {
            once.complete(Answer{nullptr, reason});
            co_return;
        }
        // When the limit has already answered, nobody else will receive the transcription, so it
        // is cancelled here.
        if (!once.complete(Answer{prepared, reason}))
            co_await prepared->cancel();
    });
    // Detached, so it sleeps the full time even after an answer: with a limit of 3 seconds and an
    // answer after 1, it wakes at 3 and its completion changes nothing.
    spawnDetached([once, within]() -> QCoro::Task<void> {
        co_await clock().sleepFor(within);
        once.complete(Answer{nullptr, MacLiveTranscriptionUnavailable::noAnswer});
    });
    co_return co_await once;
}

} // namespace cantomelle
