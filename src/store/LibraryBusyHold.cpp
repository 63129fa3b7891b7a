/*
 * Raises the busy flag on construction and lowers it on destruction, unless the guarded owner was
 * destroyed first.
 */
#include "store/LibraryBusyHold.h"

#include "store/LibraryState.h"

namespace cantomelle {

LibraryBusyHold::LibraryBusyHold(LibraryState& state, const QObject& owner) : m_state(state), m_owner(&owner)
{
    m_state.setLibraryBusy(true);
}

LibraryBusyHold::~LibraryBusyHold()
{
    if (m_owner)
        m_state.setLibraryBusy(false);
}

} // namespace cantomelle
