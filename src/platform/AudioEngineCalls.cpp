/*
 * Puts an engine's starts and stops on that engine's serial queue and awaits each for a limited
 * time. The caller gets the call's own answer or, once the limit passes, a substitute: an error
 * for a start, false for a stop. Giving up does not interrupt the call, so a stop asked after a
 * late start still queues behind it, and that wait counts against the stop's limit.
 */
#include "platform/AudioEngineCalls.h"

#include "runtime/AnswerWithin.h"

namespace cantomelle {

namespace {

// `log` is held by reference across the wait, so the category must outlive it.
QCoro::Task<bool> reportGivenUpStop(QCoro::Task<bool> stopping, const QLoggingCategory& log)
{
    const bool stopped = co_await stopping;
    if (!stopped)
        qCWarning(log, "Audio engine did not stop within %.0f s; left to end on its worker",
            AudioEngineCalls::stopLimit.count());
    co_return stopped;
}

} // namespace

template <class Fn>
auto AudioEngineCalls::runOnWorker(std::shared_ptr<AudioEngine> engine, Fn call)
    -> QCoro::Task<std::invoke_result_t<Fn, AudioEngine&>>
{
    // The frame holds the engine until the call returned, and lets it go on the main thread.
    AudioEngine* const called = engine.get();
    // The worker gets only a raw pointer, so it never drops the last reference to the engine.
    auto work = [called, call = std::move(call)] { return call(*called); };
    auto running = engine->m_calls.run(std::move(work));
    co_return co_await running;
}

QCoro::Task<std::optional<AudioEngineStartError>> AudioEngineCalls::start(const std::shared_ptr<AudioEngine>& engine)
{
    using Answer = std::optional<AudioEngineStartError>;
    QCoro::Task<Answer> starting = runOnWorker(engine, [](AudioEngine& started) { return started.start(); });
    Answer late = AudioEngineStartError { QStringLiteral("The input device did not start within %1 seconds.")
                                              .arg(startLimit.count()) };
    return answerWithin(std::move(starting), startLimit, std::move(late));
}

QCoro::Task<bool> AudioEngineCalls::stop(const std::shared_ptr<AudioEngine>& engine, const QLoggingCategory& log)
{
    QCoro::Task<bool> stopping = runOnWorker(engine, [](AudioEngine& stopped) {
        // stop() gives no result, so true marks that it returned; false comes from the limit.
        stopped.stop();
        return true;
    });
    return reportGivenUpStop(answerWithin(std::move(stopping), stopLimit, false), log);
}

} // namespace cantomelle
