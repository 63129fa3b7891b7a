/*
 * Runs the model call and a timer as two tasks and turns whichever ends first, or a cancellation,
 * into one CleanupOutcome. run creates the shared race object, starts both tasks and waits on its
 * continuation. A reply goes through judge, and every path ends in finish, where m_completed lets
 * only the first one through. The callbacks hold weak pointers, so a late one finds either a
 * settled race or none.
 */
#include "cleanup/CleanupDeadline.h"

#include "cleanup/CleanupErrorKind.h"
#include "cleanup/EditCheck.h"
#include "cleanup/TakeBackEditCheck.h"
#include "runtime/MainThread.h"

#include <cmath>

namespace cantomelle {

using namespace Qt::StringLiterals;

CleanupDeadline::CleanupDeadline(
    QString original, bool allowEnglishFillers, std::optional<SpokenTakeBack::Context> takeBacks)
    : m_original(std::move(original)), m_began(clock().now()), m_allowEnglishFillers(allowEnglishFillers),
      m_takeBacks(std::move(takeBacks))
{
}

QCoro::Task<CleanupOutcome> CleanupDeadline::run(QString original, Seconds timeout, bool allowEnglishFillers,
    std::optional<SpokenTakeBack::Context> takeBacks, Operation operation, CancelToken caller)
{
    // Take-backs are dropped unless English fillers are allowed, so judge never tries the
    // take-back check for other languages.
    const auto deadline = std::make_shared<CleanupDeadline>(
        std::move(original), allowEnglishFillers, allowEnglishFillers ? std::move(takeBacks) : std::nullopt);
    const std::weak_ptr<CleanupDeadline> weak = deadline;
    // Cancellation may come from any thread; the race is settled on the main thread.
    const CancelRegistration cancellation(caller, [weak] {
        postToMain([weak] {
            if (const auto race = weak.lock())
                race->finish(u"cancelled"_s);
        });
    });
    // With a caller that is already cancelled, neither task is started and the model is not asked.
    if (caller.isCancelled())
        deadline->finish(u"cancelled"_s);
    else
        deadline->start(timeout, std::move(operation));
    // The local shared pointer keeps the race alive while this waits; the tasks do not own it.
    co_return co_await deadline->m_continuation;
}

void CleanupDeadline::start(Seconds timeout, Operation operation)
{
    const std::weak_ptr<CleanupDeadline> weak = weak_from_this();
    m_worker = spawn([weak, operation = std::move(operation)](CancelToken token) -> QCoro::Task<void> {
        std::optional<Result<QString, LanguageModelError>> reply;
        try {
            reply.emplace(co_await operation(token));
        } catch (const Cancelled&) {
        }
        const auto race = weak.lock();
        if (!race)
            co_return;
        // The token is checked even when a reply arrived, so a result from a cancelled call is not
        // judged.
        if (!reply || token.isCancelled())
            race->finish(u"cancelled"_s);
        else if (!*reply)
            race->finish(u"failed"_s, std::nullopt, cleanupErrorKind(reply->error()));
        else
            race->judge(reply->value());
    });
    m_timer = spawn([weak, timeout](CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock().sleepFor(timeout, token);
        } catch (const Cancelled&) {
            // Cancelling the timer must stay silent; otherwise it would be reported as a timeout.
            co_return;
        }
        if (const auto race = weak.lock())
            race->finish(u"timeout"_s);
    });
}

void CleanupDeadline::judge(const QString& reply)
{
    // The model may carry out a spoken take-back itself, if it gives exactly what the
    // take-back edit gives and changes no sign in front of a number.
    if (CleanupRepair::keepsOriginalWords(m_original, reply, m_allowEnglishFillers)
        || (m_takeBacks && CleanupRepair::keepsWordsAfterTakeBacks(m_original, reply, *m_takeBacks)))
        finish(u"cleaned"_s, reply);
    else
        finish(u"rejected"_s, reply);
}

void CleanupDeadline::finish(const QString& state, std::optional<QString> text, std::optional<QString> errorKind)
{
    if (m_completed)
        return;
    // Set before the tasks are released, so a finish call caused by their cancellation returns at
    // once.
    m_completed = true;
    m_worker.reset();
    m_timer.reset();
    // Only "cleaned" with a text delivers the reply. A refused reply is kept as the candidate,
    // while the delivered text stays the original.
    const bool accepted = state == u"cleaned" && text;
    const bool refused = state == u"rejected";
    m_continuation.complete(CleanupOutcome {
        accepted ? *text : m_original,
        state,
        wholeMilliseconds(clock().now() - m_began),
        refused ? std::move(text) : std::nullopt,
        std::move(errorKind),
    });
}

qint64 wholeMilliseconds(Seconds duration)
{
    // Counted in microseconds first, so that 0.3 s of a double clock is 300 ms, not 299.
    return qint64(std::llround(duration.count() * 1e6)) / 1000;
}

} // namespace cantomelle
