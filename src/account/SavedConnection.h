#pragma once

#include "account/AccountState.h"

namespace cantomelle {

// Whether a saved sign-in may still be on this device once an account operation ended in
// `state`. `touchedStoredSession` says the operation worked on the stored session, so that
// its failures may have left it there; `current` is the answer before the operation.
bool savedConnectionMayExistAfter(const AccountState& state, bool touchedStoredSession, bool current);

} // namespace cantomelle
