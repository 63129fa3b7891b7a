#include "store/HistoryIndex.h"

namespace cantomelle {

std::optional<std::size_t> HistoryIndex::find(const SharedList<CaptureResult>& history, const QUuid& id)
{
    follow(history);
    const auto place = m_places.find(m_indexed, id);
    if (!place)
        return std::nullopt;
    return history.size() - 1 - *place;
}

void HistoryIndex::insertedAtFront(const SharedList<CaptureResult>& history)
{
    // Anything but the list indexed behind one new front entry is indexed again.
    const bool behindOne = history.size() == m_indexed.size() + 1
        && (m_indexed.empty()
            || (history.address(1) == m_indexed.address(0)
                && history.address(history.size() - 1) == m_indexed.address(m_indexed.size() - 1)));
    if (!behindOne) {
        rebuild(history);
        return;
    }
    m_indexed = history;
    m_places.addFront(m_indexed);
}

bool HistoryIndex::fits(const SharedList<CaptureResult>& history) const
{
    return history.size() == m_indexed.size()
        && history.matchesPlaceByPlace(m_indexed, [](const CaptureResult& a, const CaptureResult& b) { return a.id == b.id; });
}

void HistoryIndex::follow(const SharedList<CaptureResult>& history)
{
    if (fits(history))
        m_indexed = history;
    else
        rebuild(history);
}

void HistoryIndex::letGoUnlessItFits(const SharedList<CaptureResult>& history)
{
    if (fits(history)) {
        m_indexed = history;
        return;
    }
    // The index of an empty list: the next lookup in a longer one builds it again.
    m_indexed.clear();
    m_places.clear();
}

void HistoryIndex::rebuild(const SharedList<CaptureResult>& history)
{
    m_indexed = history;
    m_places.build(m_indexed);
}

} // namespace cantomelle
