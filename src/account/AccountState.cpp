/*
 * Builds the two states that carry data and compares states by kind first, then by only the fields
 * that kind fills in, since the others just hold their defaults.
 */
#include "account/AccountState.h"

namespace cantomelle {

AccountState AccountState::signedIn(QUuid accountID, double expiresAt)
{
    AccountState state(Kind::signedIn);
    state.m_accountID = accountID;
    state.m_expiresAt = expiresAt;
    return state;
}

AccountState AccountState::failed(AccountError::Kind error)
{
    AccountState state(Kind::failed);
    state.m_error = error;
    return state;
}

bool AccountState::operator==(const AccountState& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::signedIn:
        return m_accountID == other.m_accountID && m_expiresAt == other.m_expiresAt;
    case Kind::failed:
        return m_error == other.m_error;
    // These kinds carry no data, so matching kinds are enough.
    default:
        return true;
    }
}

} // namespace cantomelle
