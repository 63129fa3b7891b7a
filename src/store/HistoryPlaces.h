#pragma once

#include "runtime/SharedList.h"
#include "store/CaptureResult.h"

#include <QUuid>
#include <QtGlobal>

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace cantomelle {

// The place of each id of a history, counted from its oldest end, in a flat table of 32-bit
// places (open addressing, linear probing). Ids are not kept: a slot found by the hash is
// confirmed by the id the history holds at its place, so a lookup is given the list the table
// was built for, or one holding the same ids at the same places. Of two entries with one id the
// newer is found.
class HistoryPlaces {
public:
    // Every entry of `history`, in a table sized for it.
    void build(const SharedList<CaptureResult>& history);
    // Adds the front entry of `history`, which is the list built with one entry put in front.
    void addFront(const SharedList<CaptureResult>& history);
    std::optional<std::size_t> find(const SharedList<CaptureResult>& history, const QUuid& id) const;
    // Frees the table.
    void clear();

    // Where the probe for `id` starts in a table of 2^n slots: the low n bits.
    static std::size_t hashOf(const QUuid& id);

private:
    // A slot holds `fromOldest + 1`, so that 0 marks it empty.
    static constexpr std::size_t kMostPlaces = std::numeric_limits<quint32>::max();

    void add(const SharedList<CaptureResult>& history, const QUuid& id, std::size_t fromOldest);
    // Room for `count` filled slots within the load limit; walks when `history` is too long.
    void growFor(const SharedList<CaptureResult>& history, std::size_t count);

    std::vector<quint32> m_slots;
    std::size_t m_filled = 0;
    // A history too long for 32-bit places is walked instead.
    bool m_walks = false;
};

} // namespace cantomelle
