#pragma once

#include "dictation/backup/AccountSpeechBackupTransport.h"
#include "dictation/backup/SpeechBackupSession.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

// The account route bound to one sign-in: each call takes the sign-in's verified session
// before it sends and again after it succeeded, and fails with SpeechBackupSessionInvalid
// when the sign-in ended meanwhile. Made by the account for one use. Main thread.
class AccountSpeechBackupClient final {
public:
    // The verified session of the sign-in the client was made for; none once it ended.
    using VerifiedSession = std::function<QCoro::Task<std::optional<SpeechBackupSession>>()>;

    AccountSpeechBackupClient(AccountSpeechBackupTransport transport, SpeechBackupSession identity, VerifiedSession verified);

    const SpeechBackupSession& identity() const { return m_identity; }

    QCoro::Task<void> setConsent(bool enabled, CancelToken cancel = {}) const;
    QCoro::Task<QString> transcribe(QByteArray wav, std::optional<QString> language, CancelToken cancel) const;

private:
    AccountSpeechBackupTransport m_transport;
    SpeechBackupSession m_identity;
    VerifiedSession m_verified;
};

} // namespace cantomelle
