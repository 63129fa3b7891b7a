/*
 * Builds the two consent states that carry a value and compares states by kind first, then by the
 * one value that belongs to that kind.
 */
#include "account/CleanupConsentState.h"

namespace cantomelle {

CleanupConsentState CleanupConsentState::enabled(bool includesDictionary)
{
    CleanupConsentState state(Kind::enabled);
    state.m_includesDictionary = includesDictionary;
    return state;
}

CleanupConsentState CleanupConsentState::failed(AccountError::Kind error)
{
    CleanupConsentState state(Kind::failed);
    state.m_error = error;
    return state;
}

bool CleanupConsentState::operator==(const CleanupConsentState& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::enabled:
        return m_includesDictionary == other.m_includesDictionary;
    case Kind::failed:
        return m_error == other.m_error;
    // The other kinds carry nothing, so equal kinds are enough.
    default:
        return true;
    }
}

} // namespace cantomelle
