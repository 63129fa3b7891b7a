/*
 * Copies each pushed buffer into a pool slot and hands the slot's index to a drain thread, which
 * runs the consumer and gives the index back. Two rings carry indexes in opposite directions, and
 * one semaphore permit goes with each queued entry. Counts of pushed and handled buffers let
 * drain() wait for a fixed point in the queue. The destructor joins the thread before the pool
 * goes.
 */
#include "notecapture/NoteAudioPump.h"

#include <pthread.h>

#include <cstring>

namespace cantomelle {

NoteAudioPump::NoteAudioPump(const AudioFormat& format, std::size_t poolSize, std::uint32_t frameCapacity,
                             const QString& label, Consumer consume, FailureHandler onFailure)
    : m_consume(std::move(consume)), m_onFailure(std::move(onFailure))
{
    if (poolSize == 0 || poolSize > maxPoolSize)
        throw Error(Failure::formatChanged);
    for (std::size_t i = 0; i < poolSize; ++i) {
        if (!format.isUsable() || frameCapacity == 0)
            throw Error(Failure::formatChanged);
        m_buffers.push_back(std::make_unique<AudioBuffer>(format, frameCapacity));
    }
    // Taken from the front: index 0 goes first.
    for (std::uint32_t i = 0; i < poolSize; ++i)
        m_free.push(i);
    m_freeCount.store(poolSize, std::memory_order_release);
    // Started after the pool and the free ring are filled, since run() works on them without a
    // lock.
    m_thread = std::thread([this] { run(); });
    // Thread names hold 15 bytes: the end of the label tells the queue apart.
    pthread_setname_np(m_thread.native_handle(), label.right(15).toUtf8().constData());
}

// Buffers still queued once m_stopping is set are not consumed; wait for drain() first to keep
// them. The extra permit wakes a thread waiting on an empty queue, or join() would hang.
NoteAudioPump::~NoteAudioPump()
{
    m_accepting.store(false, std::memory_order_release);
    m_stopping.store(true, std::memory_order_release);
    m_wake.release();
    m_thread.join();
    std::vector<Waiter> left;
    {
        std::lock_guard guard(m_waitersLock);
        left = std::exchange(m_waiters, {});
    }
    for (auto& waiter : left)
        waiter.done.complete();
}

// Clearing m_accepting first makes later pushes return early, so the handler hears of one failure
// at most.
void NoteAudioPump::refuse(Failure failure)
{
    m_accepting.store(false, std::memory_order_release);
    if (m_onFailure)
        m_onFailure(failure);
}

void NoteAudioPump::push(const AudioBuffer& buffer, double time)
{
    if (!m_accepting.load(std::memory_order_acquire))
        return;
    const auto index = m_free.pop();
    if (!index) {
        refuse(Failure::overflow);
        return;
    }
    AudioBuffer& pooled = *m_buffers[*index];
    // The refused pump never pushes again, so the index taken need not go back.
    if (!(pooled.format() == buffer.format()) || pooled.frameCapacity() < buffer.frameLength()) {
        refuse(Failure::formatChanged);
        return;
    }
    pooled.setFrameLength(buffer.frameLength());
    if (pooled.bufferCount() != buffer.bufferCount()) {
        refuse(Failure::formatChanged);
        return;
    }
    for (int i = 0; i < buffer.bufferCount(); ++i) {
        std::byte* to = pooled.data(i);
        const std::byte* from = buffer.data(i);
        if (!to || !from || pooled.byteSize() < buffer.byteSize()) {
            refuse(Failure::formatChanged);
            return;
        }
        std::memcpy(to, from, buffer.byteSize());
    }
    m_freeCount.fetch_sub(1, std::memory_order_acq_rel);
    // Never full: it holds no more than the pool, whose indexes are all in one ring or the other.
    m_queued.push(Queued{*index, time});
    // Counted before the permit is released, so the drain thread cannot handle a buffer that
    // m_pushed has not counted yet.
    m_pushed.fetch_add(1, std::memory_order_release);
    m_wake.release();
}

void NoteAudioPump::close()
{
    m_accepting.store(false, std::memory_order_release);
}

void NoteAudioPump::cancel()
{
    // Queued buffers still go round through run(), which skips the consumer but returns and counts
    // them, so a waiting drain() ends.
    m_accepting.store(false, std::memory_order_release);
    m_cancelled.store(true, std::memory_order_release);
}

QCoro::Task<void> NoteAudioPump::drain()
{
    OneShot<> done;
    {
        std::lock_guard guard(m_waitersLock);
        // With 5 pushed and 3 handled the target is 5, and later pushes do not move it. handled()
        // counts under the same lock, so the last count cannot slip in between the check and the
        // push_back.
        const std::uint64_t target = m_pushed.load(std::memory_order_acquire);
        if (m_handled >= target || m_stopping.load(std::memory_order_acquire))
            done.complete();
        else
            m_waiters.push_back(Waiter{target, done});
    }
    co_await done;
}

void NoteAudioPump::run()
{
    for (;;) {
        m_wake.acquire();
        if (m_stopping.load(std::memory_order_acquire))
            return;
        const auto queued = m_queued.pop();
        if (!queued)
            continue;
        const AudioBuffer& buffer = *m_buffers[queued->index];
        if (!m_cancelled.load(std::memory_order_acquire) && m_consume)
            m_consume(buffer, queued->time);
        // Given back after the consumer returns; any earlier and the tap could overwrite the
        // samples being read.
        m_free.push(queued->index);
        m_freeCount.fetch_add(1, std::memory_order_acq_rel);
        handled();
    }
}

void NoteAudioPump::handled()
{
    std::vector<Waiter> done;
    {
        std::lock_guard guard(m_waitersLock);
        ++m_handled;
        std::erase_if(m_waiters, [&](Waiter& waiter) {
            if (waiter.target > m_handled)
                return false;
            done.push_back(std::move(waiter));
            return true;
        });
    }
    for (auto& waiter : done)
        waiter.done.complete();
}

} // namespace cantomelle
