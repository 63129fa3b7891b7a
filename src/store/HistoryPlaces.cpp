#include "store/HistoryPlaces.h"

#include <QHashFunctions>

#include <algorithm>
#include <utility>

namespace cantomelle {

namespace {

constexpr std::size_t kLeastSlots = 16;

// The id at the place a filled slot holds.
const QUuid& idAt(const SharedList<CaptureResult>& history, quint32 slot)
{
    return history[history.size() - slot].id;
}

} // namespace

std::size_t HistoryPlaces::hashOf(const QUuid& id)
{
    // Seeded per process, as QHash is, so that ids of a hostile file cannot be made to collide.
    return qHash(id, QHashSeed::globalSeed());
}

void HistoryPlaces::build(const SharedList<CaptureResult>& history)
{
    clear();
    growFor(history, history.size());
    if (m_walks)
        return;
    // Oldest first, so that of two entries with one id the newer stays.
    std::size_t fromOldest = 0;
    for (auto capture = history.end(); capture != history.begin();) {
        --capture;
        add(history, capture->id, fromOldest++);
    }
}

void HistoryPlaces::addFront(const SharedList<CaptureResult>& history)
{
    growFor(history, m_filled + 1);
    if (!m_walks)
        add(history, history.front().id, history.size() - 1);
}

std::optional<std::size_t> HistoryPlaces::find(const SharedList<CaptureResult>& history, const QUuid& id) const
{
    if (m_walks) {
        const auto found = std::find_if(
            history.begin(), history.end(), [&](const CaptureResult& capture) { return capture.id == id; });
        return found == history.end() ? std::nullopt
                                      : std::optional(history.size() - 1 - std::size_t(found - history.begin()));
    }
    if (m_slots.empty())
        return std::nullopt;
    const std::size_t mask = m_slots.size() - 1;
    // The load limit leaves empty slots, so an absent id ends at one.
    for (std::size_t i = hashOf(id) & mask;; i = (i + 1) & mask) {
        const quint32 slot = m_slots[i];
        if (slot == 0)
            return std::nullopt;
        if (idAt(history, slot) == id)
            return slot - 1;
    }
}

void HistoryPlaces::clear()
{
    m_slots = {};
    m_filled = 0;
    m_walks = false;
}

void HistoryPlaces::add(const SharedList<CaptureResult>& history, const QUuid& id, std::size_t fromOldest)
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hashOf(id) & mask;; i = (i + 1) & mask) {
        quint32& slot = m_slots[i];
        if (slot == 0)
            ++m_filled;
        else if (idAt(history, slot) != id)
            continue;
        // An entry with the same id is older: the newer takes its slot.
        slot = quint32(fromOldest + 1);
        return;
    }
}

void HistoryPlaces::growFor(const SharedList<CaptureResult>& history, std::size_t count)
{
    if (m_walks || history.size() > kMostPlaces) {
        m_slots = {};
        m_filled = 0;
        m_walks = true;
        return;
    }
    // A power of two at most three quarters full.
    std::size_t capacity = std::max(m_slots.size(), kLeastSlots);
    while (capacity / 4 * 3 < count)
        capacity *= 2;
    if (capacity == m_slots.size())
        return;
    const std::vector<quint32> old = std::exchange(m_slots, std::vector<quint32>(capacity, 0));
    const std::size_t mask = capacity - 1;
    // Every id is in the table once, so each slot moves to the first empty one of its probe.
    for (const quint32 slot : old) {
        if (slot == 0)
            continue;
        std::size_t i = hashOf(idAt(history, slot)) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

} // namespace cantomelle
