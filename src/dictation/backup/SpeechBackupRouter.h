#pragma once

#include "dictation/backup/SpeechBackupAccount.h"
#include "dictation/backup/SpeechBackupError.h"
#include "runtime/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class UserDefaults;

// The one object the recorder's backup talks to: it picks the route from the settings, says
// whether that route can run, runs it, and words the account route's failures as
// SpeechBackupError. It also allows and stops the account route. Main thread.
class SpeechBackupRouter final {
public:
    static inline const QString routeKey = QStringLiteral("speechBackupRoute");
    static inline const QString accountAllowedKey = QStringLiteral("speechBackupAccountAllowed");
    static inline const QString accountRoute = QStringLiteral("account");
    static inline const QString ownKeyRoute = QStringLiteral("ownKey");

    using HasKey = std::function<bool()>;
    using OwnKey = std::function<QCoro::Task<QString>(QByteArray wav, QString locale, QStringList words, CancelToken cancel)>;

    // `defaults` outlives the router and every call it starts.
    SpeechBackupRouter(std::weak_ptr<SpeechBackupAccount> account, UserDefaults& defaults, HasKey hasKey, OwnKey ownKey);

    // Only "account" exactly picks the account route.
    bool usesOwnKey() const;
    const QString& routeWord() const { return usesOwnKey() ? ownKeyRoute : accountRoute; }
    bool isReady() const;

    // The words; throws SpeechBackupError, or Cancelled.
    QCoro::Task<QString> transcribe(QByteArray wav, QString locale, QStringList words, CancelToken cancel) const;
    // Asks the backend to record or withdraw the account route's consent; the sentence for the
    // settings, or none.
    QCoro::Task<std::optional<QString>> setAccountAllowed(bool allowed) const;
    // Once at launch: the saved sign-in comes back, then the log says whether the backup is
    // ready. `before` runs first (the key store's look at the keyring).
    static QCoro::Task<void> launchCheck(std::weak_ptr<SpeechBackupRouter> router, QCoro::Task<void> before);

    // A transcription that fails with `kind` when awaited.
    static QCoro::Task<QString> failed(SpeechBackupError::Kind kind);

    // Two lower-case ASCII letters of the locale's language, or none.
    static std::optional<QString> accountLanguage(const QString& locale);

private:
    std::weak_ptr<SpeechBackupAccount> m_account;
    UserDefaults& m_defaults;
    HasKey m_hasKey;
    OwnKey m_ownKey;
};

} // namespace cantomelle
