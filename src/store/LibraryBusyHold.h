#pragma once

#include <QObject>
#include <QPointer>

namespace cantomelle {

struct LibraryState;

// Holds `libraryBusy` from its making until it goes, however the operation holding it ends:
// a return, a throw or a cancelled coroutine destroyed mid-way. A hold outliving its store
// (a coroutine frame ended at quit) leaves the store's state alone.
class LibraryBusyHold {
public:
    LibraryBusyHold(LibraryState& state, const QObject& owner);
    ~LibraryBusyHold();
    LibraryBusyHold(const LibraryBusyHold&) = delete;
    LibraryBusyHold& operator=(const LibraryBusyHold&) = delete;

private:
    LibraryState& m_state;
    QPointer<const QObject> m_owner;
};

} // namespace cantomelle
