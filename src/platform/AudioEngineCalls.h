#pragma once

#include "platform/AudioEngine.h"
#include "runtime/Clock.h"

#include <qcoro/qcorotask.h>

#include <QLoggingCategory>

#include <memory>
#include <type_traits>

namespace cantomelle {

// Starts and stops audio engines without the main thread waiting on the sound server: each
// call runs on a worker, an engine's calls one at a time in the order asked, and the main
// thread awaits one for at most its limit on the clock. A call given up on goes on on its
// worker, which keeps the engine until the call returns and lets it go on the main thread.
class AudioEngineCalls {
public:
    static constexpr Seconds startLimit { 2.0 };
    static constexpr Seconds stopLimit { 1.0 };

    // Main thread: the engine's start error, or one once the start limit passed first.
    static QCoro::Task<std::optional<AudioEngineStartError>> start(const std::shared_ptr<AudioEngine>& engine);
    // Main thread: false, logged to `log`, once the stop limit passed first. Need not be awaited.
    static QCoro::Task<bool> stop(const std::shared_ptr<AudioEngine>& engine, const QLoggingCategory& log);

private:
    // Runs `call` on a worker once the engine's earlier calls returned.
    template <class Fn>
    static auto runOnWorker(std::shared_ptr<AudioEngine> engine, Fn call)
        -> QCoro::Task<std::invoke_result_t<Fn, AudioEngine&>>;
};

} // namespace cantomelle
