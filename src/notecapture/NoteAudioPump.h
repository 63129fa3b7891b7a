#pragma once

#include "notecapture/NoteError.h"
#include "platform/AudioBuffer.h"
#include "runtime/OneShot.h"
#include "runtime/SpscRing.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace cantomelle {

// Carries microphone buffers from the real-time tap thread to a consumer on a drain thread of
// its own. The tap side takes no lock and allocates nothing: it copies into a pool made in
// advance and passes the pool index through a lock-free ring, and only when every pool buffer
// is in flight does it drop the buffer and report `overflow`. One pushing thread at a time.
class NoteAudioPump {
public:
    // The case order is the code the note session logs.
    enum class Failure { overflow, formatChanged };
    using Error = NoteError<Failure>;

    static constexpr std::size_t maxPoolSize = 64;

    // Called on the drain thread, in push order; done with the buffer when it returns.
    using Consumer = std::function<void(const AudioBuffer& buffer, double time)>;
    // Called on the pushing thread.
    using FailureHandler = std::function<void(Failure failure)>;

    // Throws Error (formatChanged) when a pool buffer cannot be made or the pool size is not
    // 1 to 64. The drain thread is named after the end of `label`.
    NoteAudioPump(const AudioFormat& format, std::size_t poolSize, std::uint32_t frameCapacity, const QString& label,
                  Consumer consume, FailureHandler onFailure);
    ~NoteAudioPump();
    NoteAudioPump(const NoteAudioPump&) = delete;
    NoteAudioPump& operator=(const NoteAudioPump&) = delete;

    // Tap thread; `time` is the buffer's place on the capture time line.
    void push(const AudioBuffer& buffer, double time);
    // Later pushes are ignored; queued buffers still reach the consumer.
    void close();
    // Later pushes are ignored; queued buffers are skipped.
    void cancel();
    // Resumes on the main thread once every buffer queued before the call has been handled.
    QCoro::Task<void> drain();

    bool isAccepting() const { return m_accepting.load(std::memory_order_acquire); }
    // Pool buffers free to take (for tests: all come back once the drain is idle).
    std::size_t freeBuffers() const { return m_freeCount.load(std::memory_order_acquire); }

private:
    struct Queued {
        std::uint32_t index = 0;
        double time = 0;
    };
    struct Waiter {
        std::uint64_t target = 0;
        OneShot<> done;
    };

    void refuse(Failure failure);
    void run();
    void handled();

    std::vector<std::unique_ptr<AudioBuffer>> m_buffers;
    // Free pool indexes go from the drain thread to the tap; queued ones the other way.
    SpscRing<std::uint32_t, maxPoolSize> m_free;
    SpscRing<Queued, maxPoolSize> m_queued;
    std::counting_semaphore<> m_wake{0};
    std::atomic<bool> m_accepting{true};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint64_t> m_pushed{0};
    std::atomic<std::size_t> m_freeCount{0};
    Consumer m_consume;
    FailureHandler m_onFailure;

    // Drain waiters: touched by the caller of drain() and the drain thread, never by the tap.
    std::mutex m_waitersLock;
    std::vector<Waiter> m_waiters;
    std::uint64_t m_handled = 0;

    std::thread m_thread;
};

} // namespace cantomelle
