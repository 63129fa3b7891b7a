#include "platform/AudioEngineCalls.h"

#include "runtime/Background.h"
#include "runtime/MainThread.h"
#include "runtime/OneShot.h"

namespace cantomelle {

namespace {

// Resumes with `done`'s answer, or with `late` once `limit` passed on the clock.
template <class R>
QCoro::Task<R> answerWithin(OneShot<R> done, Seconds limit, R late)
{
    const Clock::WakeId wake = clock().scheduleWake(clock().now() + limit, [done, late] { done.complete(late); });
    R answer = co_await done;
    clock().cancelWake(wake);
    co_return answer;
}

QCoro::Task<bool> reportGivenUpStop(QCoro::Task<bool> stopping, const QLoggingCategory& log)
{
    const bool stopped = co_await stopping;
    if (!stopped)
        qCWarning(log, "Audio engine did not stop within %.0f s; left to end on its worker",
            AudioEngineCalls::stopLimit.count());
    co_return stopped;
}

} // namespace

void AudioEngineCalls::runOnWorker(std::shared_ptr<AudioEngine> engine, std::function<void(AudioEngine&)> call)
{
    {
        const std::lock_guard lock(engine->m_callsLock);
        engine->m_calls.push_back(std::move(call));
        if (std::exchange(engine->m_callsRunning, true))
            return;
    }
    detail::startOnWorker([engine = std::move(engine)]() mutable {
        for (;;) {
            std::function<void(AudioEngine&)> next;
            {
                const std::lock_guard lock(engine->m_callsLock);
                if (engine->m_calls.empty()) {
                    engine->m_callsRunning = false;
                    break;
                }
                next = std::move(engine->m_calls.front());
                engine->m_calls.pop_front();
            }
            next(*engine);
        }
        // The main thread may have let the engine go meanwhile; it is destroyed there.
        postToMain([engine = std::move(engine)] {});
    });
}

QCoro::Task<std::optional<AudioEngineStartError>> AudioEngineCalls::start(const std::shared_ptr<AudioEngine>& engine)
{
    using Answer = std::optional<AudioEngineStartError>;
    OneShot<Answer> done;
    runOnWorker(engine, [done](AudioEngine& started) {
        try {
            done.complete(started.start());
        } catch (...) {
            done.fail(std::current_exception());
        }
    });
    Answer late = AudioEngineStartError { QStringLiteral("The input device did not start within %1 seconds.")
                                              .arg(startLimit.count()) };
    return answerWithin(done, startLimit, std::move(late));
}

QCoro::Task<bool> AudioEngineCalls::stop(const std::shared_ptr<AudioEngine>& engine, const QLoggingCategory& log)
{
    OneShot<bool> done;
    runOnWorker(engine, [done](AudioEngine& stopped) {
        stopped.stop();
        done.complete(true);
    });
    return reportGivenUpStop(answerWithin(done, stopLimit, false), log);
}

} // namespace cantomelle
