#pragma once

#include <cstddef>

namespace cantomelle {

// Asks for the cache line holding `at`. Written out, as the compiler drops a built-in
// prefetch whose use it cannot see.
inline void fetchLine(const char* at)
{
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*at));
#else
    __builtin_prefetch(at);
#endif
}

// Asks for the bytes [at, at + size) to be brought into the cache; never faults, whatever
// the address. Nothing for a null one, as a null text's block is.
inline void fetchBytes(const void* at, std::size_t size)
{
    if (size == 0 || !at)
        return;
    const char* begin = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < size; offset += 64)
        fetchLine(begin + offset);
    fetchLine(begin + size - 1);
}

// The entry a map or set iterator stands at. A tree node keeps its colour and three links
// just before its value; a wrong guess only fetches the wrong bytes.
template <class Iterator> void fetchTreeEntry(const Iterator& at)
{
    constexpr std::size_t kNodeLinks = sizeof(int) * 2 + sizeof(void*) * 3;
    fetchBytes(reinterpret_cast<const char*>(&*at) - kNodeLinks, kNodeLinks + sizeof(*at));
}

// For entries that point to nothing worth fetching.
template <class Iterator> void fetchNothing(const Iterator&)
{
}

// Two scouts ahead of a walk's cursor, for entries that lie apart in memory: the far one
// fetches each entry it reaches (`fetchEntry`); the near one, finding that entry in the cache
// by then, fetches what it points to (`fetchParts`). The walk's own reads then rarely wait on
// memory.
template <class Iterator> class FetchAhead {
public:
    using Fetch = void (*)(const Iterator&);

    FetchAhead(Iterator at, Iterator end, Fetch fetchEntry, Fetch fetchParts)
        : m_end(end), m_fetchEntry(fetchEntry), m_fetchParts(fetchParts)
    {
        restart(at);
    }

    // The cursor jumped to `at`.
    void restart(Iterator at)
    {
        m_near = m_far = at;
        m_nearLead = m_farLead = 0;
        fill();
    }

    // The cursor moved one place on.
    void step()
    {
        if (m_nearLead > 0)
            --m_nearLead;
        if (m_farLead > 0)
            --m_farLead;
        fill();
    }

private:
    static constexpr int kNear = 4;
    static constexpr int kFar = 8;

    void fill()
    {
        while (m_far != m_end && m_farLead < kFar) {
            ++m_far;
            ++m_farLead;
            if (m_far != m_end)
                m_fetchEntry(m_far);
        }
        while (m_near != m_end && m_nearLead < kNear) {
            ++m_near;
            ++m_nearLead;
            if (m_near != m_end)
                m_fetchParts(m_near);
        }
    }

    Iterator m_end;
    Fetch m_fetchEntry;
    Fetch m_fetchParts;
    Iterator m_near;
    Iterator m_far;
    int m_nearLead = 0;
    int m_farLead = 0;
};

} // namespace cantomelle
