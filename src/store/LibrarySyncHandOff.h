#pragma once

#include "store/LibraryData.h"
#include "store/LibraryState.h"
#include "store/LibraryWrites.h"

#include <qcoro/qcorotask.h>

namespace cantomelle {

// What the sync hand-off reads and writes of the whole library, in turn with the store's
// other writes: never a queue of its own. Main thread only.
class LibrarySyncHandOff {
public:
    LibrarySyncHandOff(LibraryState& state, LibraryWrites& writes);

    // The library as its file holds it, refused (unavailable) unless memory holds the same.
    QCoro::Task<LibraryData> loadLatestLibrary(bool force);
    // Writes a synced library and its learned spellings when they change something.
    QCoro::Task<void> applySyncedLibrary(LibraryData library, bool force);

private:
    LibraryState& m_state;
    LibraryWrites& m_writes;
};

} // namespace cantomelle
