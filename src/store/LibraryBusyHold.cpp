#include "store/LibraryBusyHold.h"

#include "store/LibraryState.h"

namespace cantomelle {

LibraryBusyHold::LibraryBusyHold(LibraryState& state) : m_state(state)
{
    m_state.setLibraryBusy(true);
}

LibraryBusyHold::~LibraryBusyHold()
{
    m_state.setLibraryBusy(false);
}

} // namespace cantomelle
