/*
 * Plays a cleaner without a model: each run is recorded, takes the next scripted answer and waits
 * out its delay on the installed clock. The count of running calls and the busy time set by hand
 * together decide whether it is working, which `waitUntilIdle` polls.
 */
#include "ScriptedCleaner.h"

namespace cantomelle::test {

void ScriptedCleaner::beBusyFor(Seconds duration)
{
    m_busyUntil = clock().now() + duration;
}

bool ScriptedCleaner::isWorking() const
{
    // At exactly `m_busyUntil` the cleaner is free again.
    return m_running > 0 || clock().now() < m_busyUntil;
}

void ScriptedCleaner::prewarm(CleanupStyle style, const QString& locale, bool takeBacks)
{
    m_prewarms.push_back({ style, locale, takeBacks });
}

QCoro::Task<CleanupOutcome> ScriptedCleaner::run(QString text, CleanupStyle style, QString locale, Seconds timeout,
    std::optional<SpokenTakeBack::Context> takeBacks, CancelToken token)
{
    m_runs.push_back({ text, style, locale, timeout, takeBacks.has_value() });
    // Answers are taken in the order runs start. A cancelled run uses up its answer too, but
    // returns the text it was given.
    Answer answer { text };
    if (!m_script.empty()) {
        answer = m_script.front();
        m_script.pop_front();
    }
    ++m_running;
    bool cancelled = token.isCancelled();
    if (!cancelled && answer.delay > Seconds(0)) {
        try {
            co_await clock().sleepFor(answer.delay, token);
        } catch (const Cancelled&) {
            cancelled = true;
        }
    }
    --m_running;
    if (cancelled)
        co_return CleanupOutcome { text, QStringLiteral("cancelled"), 0, std::nullopt, std::nullopt };
    // The reported time is the scripted delay: 0.5 s gives 500 ms.
    co_return CleanupOutcome { answer.text, answer.state, qint64(answer.delay.count() * 1000), std::nullopt,
        std::nullopt };
}

QCoro::Task<bool> ScriptedCleaner::waitUntilIdle(Seconds timeout, CancelToken token)
{
    const Seconds deadline = clock().now() + timeout;
    while (true) {
        // Idleness is checked before the deadline, so a free cleaner succeeds even with a zero
        // timeout, unless the token is cancelled.
        if (!isWorking())
            co_return !token.isCancelled();
        if (token.isCancelled() || clock().now() >= deadline)
            co_return false;
        try {
            co_await clock().sleepFor(Seconds(0.02), token);
        } catch (const Cancelled&) {
            co_return false;
        }
    }
}

} // namespace cantomelle::test
