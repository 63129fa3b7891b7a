#pragma once

#include "dictation/backup/SpeechBackupSession.h"
#include "net/HttpExchange.h"
#include "runtime/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

// The account route's two calls to the hosted backend: the consent of the signed-in account
// and the transcription of a recording. Throws AccountSpeechBackupError,
// SpeechBackupSessionInvalid, or Cancelled. Main thread.
class AccountSpeechBackupTransport final {
public:
    // The 44-byte header and six minutes of 16 kHz 16-bit mono.
    static constexpr qsizetype audioLimit = 11'520'044;
    static constexpr qint64 replyLimit = 65'536;
    static constexpr Seconds consentIdle { 10.0 };
    static constexpr Seconds consentWhole { 25.0 };
    static constexpr Seconds transcriptionIdle { 45.0 };
    static constexpr Seconds transcriptionWhole { 60.0 };

    // None when the publishable key may not be sent.
    static std::optional<AccountSpeechBackupTransport> make(
        const QString& publishableKey, const QUrl& baseUrl, HttpExchange exchange);

    // The session's token has a token's form and the session has not expired.
    static bool isUsableSession(const SpeechBackupSession& session);

    QCoro::Task<void> setConsent(SpeechBackupSession session, bool enabled, CancelToken cancel) const;
    // `language` is sent only as two lower-case ASCII letters.
    QCoro::Task<QString> transcribe(
        SpeechBackupSession session, QByteArray wav, std::optional<QString> language, CancelToken cancel) const;

private:
    AccountSpeechBackupTransport(QByteArray publishableKey, QUrl baseUrl, HttpExchange exchange);

    // A POST of the session's account, held to the reply limit.
    HttpRequest post(const QString& path, const SpeechBackupSession& session, const QByteArray& contentType,
        Seconds idle, Seconds whole, const CancelToken& cancel) const;

    QByteArray m_publishableKey;
    QUrl m_baseUrl;
    HttpExchange m_exchange;
};

} // namespace cantomelle
