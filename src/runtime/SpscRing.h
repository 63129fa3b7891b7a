#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace cantomelle {

// A bounded lock-free queue between exactly one producer thread and one consumer thread; it
// never allocates and never blocks, so a real-time thread may use either end.
template <class T, std::size_t Capacity>
class SpscRing {
public:
    // False when full.
    bool push(const T& value)
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity)
            return false;
        m_slots[tail % Capacity] = value;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Nothing when empty.
    std::optional<T> pop()
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return std::nullopt;
        T value = m_slots[head % Capacity];
        m_head.store(head + 1, std::memory_order_release);
        return value;
    }

private:
    std::array<T, Capacity> m_slots{};
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};

} // namespace cantomelle
