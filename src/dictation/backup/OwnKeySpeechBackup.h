#pragma once

#include "dictation/backup/SpeechBackupKeyStore.h"
#include "net/HttpExchange.h"
#include "net/HttpRequest.h"
#include "runtime/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

// The own-key route of the speech backup: the recording goes straight to OpenAI's
// transcription with the user's key from the keyring. Main thread.
class OwnKeySpeechBackup final {
public:
    static inline const QString model = QStringLiteral("gpt-4o-mini-transcribe");
    static inline const QString transcriptionPath = QStringLiteral("/v1/audio/transcriptions");
    static inline const QString keyCheckPath = QStringLiteral("/v1/models/gpt-4o-mini-transcribe");
    static constexpr qsizetype promptLimit = 1000;
    // A reply is a short JSON text; anything longer is not one.
    static constexpr qint64 replyLimit = 1 << 20;
    static constexpr Seconds idleTimeout { 20.0 };
    static constexpr Seconds wholeTimeout { 40.0 };

    // How a key check ended: OpenAI took the key, refused it, or could not be asked.
    enum class KeyCheck { works, refused, unreachable };

    using MakeUuid = std::function<QUuid()>;

    // `origin` is an https origin, or http on a loopback address; the paths are put on it.
    // Without one nothing is sent: the route is unavailable.
    OwnKeySpeechBackup(
        SpeechBackupKeyStore& keys, std::optional<QUrl> origin, HttpExchange exchange, MakeUuid makeUuid = {});

    SpeechBackupKeyStore& keys() { return m_keys; }

    // The words of the recording; throws SpeechBackupError, or Cancelled when `cancel` is.
    QCoro::Task<QString> transcribe(QByteArray wav, QString locale, QStringList words, CancelToken cancel);
    // Asks OpenAI whether the key may use the model; never throws.
    QCoro::Task<KeyCheck> checkKey(QString key, CancelToken cancel = {});

    HttpRequest makeTranscriptionRequest(
        const QByteArray& wav, const QString& key, const QString& locale, const QStringList& words) const;
    // "Vocabulary: " and the words that fit in `limit` characters, in their order; none when
    // no word fits.
    static std::optional<QString> vocabularyPrompt(const QStringList& words, qsizetype limit);

private:
    QUrl endpoint(const QString& path) const;

    SpeechBackupKeyStore& m_keys;
    std::optional<QUrl> m_origin;
    HttpExchange m_exchange;
    MakeUuid m_makeUuid;
};

} // namespace cantomelle
