#pragma once

#include "dictation/backup/AccountSpeechBackupClient.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

// What the speech backup asks of the signed-in account, so that dictation links no account.
class SpeechBackupAccount {
public:
    virtual ~SpeechBackupAccount() = default;

    // The account route was built; false when the backend configuration was refused.
    virtual bool hasTransport() const = 0;
    virtual bool signedIn() const = 0;
    // A client for the current sign-in, renewing the session first when it must; none when
    // signed out.
    virtual QCoro::Task<std::optional<AccountSpeechBackupClient>> speechBackupClient() = 0;
    // Brings a saved sign-in back.
    virtual QCoro::Task<void> restoreSession() = 0;
};

} // namespace cantomelle
