/*
 * Joins the recorder's and the store's state into one answer; any one condition locks.
 */
#include "history/HistoryLock.h"

#include "dictation/Recorder.h"
#include "store/LibraryStore.h"

namespace cantomelle {

bool historyChangesLocked(const LibraryStore& store, const Recorder& recorder)
{
    return recorder.busy() || recorder.recording() || store.libraryBusy();
}

} // namespace cantomelle
