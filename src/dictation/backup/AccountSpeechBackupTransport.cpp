/*
 * Builds the two authenticated POSTs, sends them and turns each reply into a value or an
 * exception. Both calls check the cancel token and the session first and send nothing if either
 * fails. `post` then fills in what the requests share, `replyOrThrow` sorts out a failed exchange,
 * and the HTTP status decides the rest.
 */
#include "dictation/backup/AccountSpeechBackupTransport.h"

#include "dictation/backup/AccountSpeechBackupError.h"
#include "dictation/backup/TranscriptReply.h"
#include "net/AccessToken.h"
#include "net/BackendConfiguration.h"
#include "net/BackendEndpoint.h"
#include "runtime/Clock.h"

#include <QUuid>

namespace cantomelle {

namespace {

using Kind = AccountSpeechBackupError::Kind;

const QString kTranscribePath = QStringLiteral("/functions/v1/transcribe-dictation");
const QString kConsentPath = QStringLiteral("/rest/v1/rpc/cantomelle_set_speech_backup_consent");

// Compares with ASCII letters, so `é` fails although it is lower case. An empty text passes, so
// the caller must check the length itself.
bool lowerCaseLetters(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'a' || c > u'z')
            return false;
    }
    return true;
}

// The reply, or Cancelled, or `unavailable` for every other failure of the exchange.
HttpReply replyOrThrow(const HttpResult& result, const CancelToken& cancel)
{
    if (!result) {
        // A cancel may surface as another kind of failure, so the token is asked too; otherwise a
        // call the user stopped would be reported as `unavailable`. A reply that did arrive is
        // returned even if the token was cancelled by then.
        if (result.error().kind == HttpFailure::Kind::cancelled || cancel.isCancelled())
            throw Cancelled {};
        throw AccountSpeechBackupError(Kind::unavailable);
    }
    return *result;
}

} // namespace

AccountSpeechBackupTransport::AccountSpeechBackupTransport(QByteArray publishableKey, QUrl baseUrl, HttpExchange exchange)
    : m_publishableKey(std::move(publishableKey)), m_baseUrl(std::move(baseUrl)), m_exchange(std::move(exchange))
{
}

std::optional<AccountSpeechBackupTransport> AccountSpeechBackupTransport::make(
    const QString& publishableKey, const QUrl& baseUrl, HttpExchange exchange)
{
    // The constructor is private, so this one check covers the key for all later requests.
    if (!validatePublishableKey(publishableKey))
        return std::nullopt;
    return AccountSpeechBackupTransport(publishableKey.toUtf8(), baseUrl, std::move(exchange));
}

bool AccountSpeechBackupTransport::isUsableSession(const SpeechBackupSession& session)
{
    // The expiry must lie after now: a session that expires at this very moment is refused.
    return session.expiresAt > clock().date() && isUsableAccessToken(session.accessToken);
}

// Sets everything but the body, so that both calls carry the limits and the cancel token. It does
// not check the session; callers do that first with `isUsableSession`.
HttpRequest AccountSpeechBackupTransport::post(const QString& path, const SpeechBackupSession& session,
    const QByteArray& contentType, Seconds idle, Seconds whole, const CancelToken& cancel) const
{
    HttpRequest request;
    request.method = "POST";
    request.url = backendEndpoint(m_baseUrl, path);
    request.headers = { { "apikey", m_publishableKey }, { "Authorization", "Bearer " + session.accessToken.toUtf8() },
        { "Content-Type", contentType }, { "Accept", "application/json" } };
    request.replyLimit = replyLimit;
    request.idleTimeout = idle;
    request.wholeTimeout = whole;
    request.cancel = cancel;
    return request;
}

QCoro::Task<void> AccountSpeechBackupTransport::setConsent(
    SpeechBackupSession session, bool enabled, CancelToken cancel) const
{
    cancel.throwIfCancelled();
    if (!isUsableSession(session))
        throw SpeechBackupSessionInvalid {};
    HttpRequest request = post(kConsentPath, session, "application/json", consentIdle, consentWhole, cancel);
    request.body = enabled ? QByteArray(R"({"p_enabled":true})") : QByteArray(R"({"p_enabled":false})");
    QCoro::Task<HttpResult> sending = m_exchange.send(std::move(request));
    const HttpReply reply = replyOrThrow(co_await sending, cancel);
    const QString text = QString::fromUtf8(reply.body).trimmed();
    // Success is a 200 whose body is the JSON `null`, or a 204 with no body, blanks around them
    // aside. A 200 with anything else, even an empty body, ends as `unavailable`.
    if ((reply.status == 200 && text == QLatin1String("null")) || (reply.status == 204 && text.isEmpty()))
        co_return;
    throw AccountSpeechBackupError(reply.status == 401 ? Kind::signInRequired : Kind::unavailable);
}

QCoro::Task<QString> AccountSpeechBackupTransport::transcribe(
    SpeechBackupSession session, QByteArray wav, std::optional<QString> language, CancelToken cancel) const
{
    cancel.throwIfCancelled();
    if (!isUsableSession(session))
        throw SpeechBackupSessionInvalid {};
    // The limit itself still passes: 44 + 360 * 16000 * 2 = 11,520,044 bytes. Checking here spares
    // the upload of a recording that is too long.
    if (wav.size() > audioLimit)
        throw AccountSpeechBackupError(Kind::tooLong);
    HttpRequest request
        = post(kTranscribePath, session, "audio/wav", transcriptionIdle, transcriptionWhole, cancel);
    request.headers.push_back({ "X-Request-ID", QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toLatin1() });
    // Another form costs the header, not the transcription: `en` is sent, `EN` and `eng` are left
    // out.
    if (language && language->size() == 2 && lowerCaseLetters(*language))
        request.headers.push_back({ "X-Dictation-Language", language->toLatin1() });
    request.body = std::move(wav);
    QCoro::Task<HttpResult> sending = m_exchange.send(std::move(request));
    const HttpReply reply = replyOrThrow(co_await sending, cancel);
    // Decoded before the status is looked at, since the body may carry the words or an error word.
    // One that does not decode leaves both empty.
    const std::optional<TranscriptReply> decoded = TranscriptReply::decode(reply.body);
    const QString text = decoded && decoded->text ? decoded->text->trimmed() : QString();
    // A 200 without words falls to the switch's default and ends as `unavailable`, not as
    // `noSpeech`, which takes a 422.
    if (reply.status == 200 && !text.isEmpty())
        co_return text;
    // Read for 403 and 409 alone. An absent word equals no text, so those two then end as
    // `unavailable`.
    const std::optional<QString> word = decoded ? decoded->error : std::nullopt;
    switch (reply.status) {
    case 401:
        throw AccountSpeechBackupError(Kind::signInRequired);
    case 403:
        throw AccountSpeechBackupError(word == QLatin1String("consent_required") ? Kind::consentRequired : Kind::unavailable);
    case 409:
        throw AccountSpeechBackupError(word == QLatin1String("consent_changed") ? Kind::consentChanged : Kind::unavailable);
    case 413:
        throw AccountSpeechBackupError(Kind::tooLong);
    case 422:
        throw AccountSpeechBackupError(Kind::noSpeech);
    case 429:
        throw AccountSpeechBackupError(Kind::limited);
    default:
        throw AccountSpeechBackupError(Kind::unavailable);
    }
}

} // namespace cantomelle
