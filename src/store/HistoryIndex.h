#pragma once

#include "runtime/SharedList.h"
#include "store/CaptureResult.h"
#include "store/HistoryPlaces.h"

#include <QUuid>

#include <cstddef>
#include <optional>

namespace cantomelle {

// Where each dictation of a history stands, by id, so that a lookup never walks a long
// history. It follows the list it was last brought to: places that still hold the same
// dictations cost nothing to check, a dictation put at the front is added alone, and any
// other change indexes the list again. Places are counted from the oldest end, so a newer
// dictation at the front moves no other entry.
class HistoryIndex {
public:
    // The place of `id` in `history`, the index brought up to `history` first.
    std::optional<std::size_t> find(const SharedList<CaptureResult>& history, const QUuid& id);
    // `history` is the list last indexed with one dictation put in front of it; for any other
    // list the index is built again.
    void insertedAtFront(const SharedList<CaptureResult>& history);
    // Brings the index up to `history`.
    void follow(const SharedList<CaptureResult>& history);
    // Keeps the index while `history` holds the same dictations at the same places, else lets
    // it go, with every record it held, until the next lookup builds it again.
    void letGoUnlessItFits(const SharedList<CaptureResult>& history);
    bool fits(const SharedList<CaptureResult>& history) const;

private:
    void rebuild(const SharedList<CaptureResult>& history);

    // Shares the records of the list indexed; unchanged places are found without a walk.
    SharedList<CaptureResult> m_indexed;
    HistoryPlaces m_places;
};

} // namespace cantomelle
