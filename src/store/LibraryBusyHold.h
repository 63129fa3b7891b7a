#pragma once

namespace cantomelle {

struct LibraryState;

// Holds `libraryBusy` from its making until it goes, however the operation holding it ends:
// a return, a throw or a cancelled coroutine destroyed mid-way.
class LibraryBusyHold {
public:
    explicit LibraryBusyHold(LibraryState& state);
    ~LibraryBusyHold();
    LibraryBusyHold(const LibraryBusyHold&) = delete;
    LibraryBusyHold& operator=(const LibraryBusyHold&) = delete;

private:
    LibraryState& m_state;
};

} // namespace cantomelle
