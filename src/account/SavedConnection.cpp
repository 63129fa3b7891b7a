/*
 * Decides from the state an operation ended in whether a stored sign-in should still be assumed.
 * Clear outcomes answer outright, and unfinished ones keep the earlier answer.
 */
#include "account/SavedConnection.h"

namespace cantomelle {

namespace {

// Failures that say nothing about the stored session: it was never reached or never made.
bool leavesStorageAlone(AccountError::Kind error)
{
    using Error = AccountError::Kind;
    return error == Error::invalidConfiguration || error == Error::invalidEmail || error == Error::invalidCallback
        || error == Error::busy || error == Error::cancelled;
}

} // namespace

bool savedConnectionMayExistAfter(const AccountState& state, bool touchedStoredSession, bool current)
{
    switch (state.kind()) {
    case AccountState::Kind::signedIn:
        return true;
    case AccountState::Kind::signedOut:
    case AccountState::Kind::awaitingEmail:
        return false;
    case AccountState::Kind::working:
    case AccountState::Kind::signingOut:
        return current;
    case AccountState::Kind::failed:
        // Storage that can't be read can't show that it is empty, so the answer is yes whatever it
        // was before.
        if (state.error() == AccountError::Kind::storageUnavailable)
            return true;
        // After touching the session, offline turns a no into a yes, but cancelled keeps the no. A
        // failure never turns a yes into a no.
        return (touchedStoredSession && !leavesStorageAlone(state.error())) || current;
    }
    return current;
}

} // namespace cantomelle
