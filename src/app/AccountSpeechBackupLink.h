#pragma once

#include "dictation/backup/AccountSpeechBackupTransport.h"
#include "dictation/backup/SpeechBackupAccount.h"

#include <QPointer>

#include <optional>

namespace cantomelle {

class AccountModel;

// The speech backup's view of the account: clients bound to the current sign-in, made over the
// account route's transport. Holds the model weakly; once it is gone nobody is signed in.
class AccountSpeechBackupLink final : public SpeechBackupAccount {
public:
    AccountSpeechBackupLink(QPointer<AccountModel> model, std::optional<AccountSpeechBackupTransport> transport);

    bool hasTransport() const override;
    bool signedIn() const override;
    QCoro::Task<std::optional<AccountSpeechBackupClient>> speechBackupClient() override;
    QCoro::Task<void> restoreSession() override;

private:
    QPointer<AccountModel> m_model;
    std::optional<AccountSpeechBackupTransport> m_transport;
};

} // namespace cantomelle
