/*
 * Carries notes requests and consent calls over an HttpExchange. The two public factories bind
 * URLs, key and exchange into callables, and each call starts one of the coroutines in the unnamed
 * namespace. The notes path hands back every status and lets most transport failures out as
 * HttpFailure; the consent path turns them into NotesAIError and reads the body itself. On both
 * paths a cancelled call ends in Cancelled, even when its reply has already come.
 */
#include "notes/ai/NotesAIHttp.h"

#include "net/BackendConfiguration.h"
#include "net/BackendEndpoint.h"
#include "net/BackendPost.h"
#include "notes/ai/NotesAITransportError.h"
#include "runtime/Logging.h"

#include <QStringDecoder>

namespace cantomelle {

namespace {

using Kind = NotesAIError::Kind;

const QString kNotesPath = QStringLiteral("/functions/v1/notes-ai");
const QString kReadPath = QStringLiteral("/rest/v1/rpc/cantomelle_notes_ai_consent");
const QString kSetPath = QStringLiteral("/rest/v1/rpc/cantomelle_set_notes_ai_consent");

std::optional<QString> strictUtf8(const QByteArray& body)
{
    // Stateless makes a sequence cut off at the end of the body count as an error instead of being
    // held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    // The decoding runs when its result is assigned to a QString, so the error flag means
    // something only after that line.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Cancellation wins over whatever failure came with it. The two kinds that become NotesAIError
// here pass untouched through the catch in sendConsent, which takes HttpFailure only.
[[noreturn]] void throwFailure(const HttpFailure& failure, const CancelToken& cancel)
{
    if (cancel.isCancelled() || failure.kind == HttpFailure::Kind::cancelled)
        throw Cancelled {};
    if (failure.kind == HttpFailure::Kind::tooLarge || failure.kind == HttpFailure::Kind::wrongReplyUrl)
        throw NotesAIError(Kind::unavailable);
    throw failure;
}

QCoro::Task<NotesFunctionReply> sendNotes(HttpExchange exchange, QUrl url, HttpRequest request)
{
    // An invalid base URL reaches this point as an empty QUrl, so it fails on the first send and
    // not when the transport is built.
    if (!url.isValid() || request.url != url)
        throw NotesAIError(Kind::unavailable);
    request.replyLimit = NotesAIHttp::notesReplyLimit;
    request.idleTimeout = NotesAIHttp::notesIdleTimeout;
    // The caller's limit may be shorter but not longer: 20 s stays 20 s, 90 s becomes 60 s. The
    // two limits above are overwritten whatever the caller set.
    request.wholeTimeout = std::min(request.wholeTimeout, NotesAIHttp::notesWholeTimeout);
    request.expectedReplyUrl = url;
    // Copied before the request is moved into the exchange, since the token is still needed after
    // the reply.
    const CancelToken cancel = request.cancel;
    QCoro::Task<HttpResult> sending = exchange.send(std::move(request));
    HttpResult result = co_await sending;
    if (!result)
        throwFailure(result.error(), cancel);
    cancel.throwIfCancelled();
    co_return NotesFunctionReply { result->status, std::move(result->body) };
}

// One procedure call: 401 is `signInAgain`, every other status comes back; failures are
// NotesAIError or Cancelled.
QCoro::Task<NotesFunctionReply> sendConsent(
    HttpExchange exchange, QUrl url, QByteArray key, CloudEditingSession session, QByteArray body, CancelToken cancel)
{
    // A call cancelled before it starts sends nothing.
    cancel.throwIfCancelled();
    QCoro::Task<HttpResult> sending = exchange.send(BackendPost::make(url, key, session.accessToken, std::move(body), cancel));
    HttpResult result = co_await sending;
    // Only the HttpFailure that throwFailure lets through is mapped here; a time-out, for
    // instance, becomes `offline`.
    try {
        if (!result)
            throwFailure(result.error(), cancel);
    } catch (const HttpFailure& failure) {
        throw NotesAIError(mapTransportError(failure));
    }
    cancel.throwIfCancelled();
    qCInfo(lcNotes).noquote() << "notes_ai_consent status=" << result->status << "bytes=" << result->body.size();
    // Taken out before the body is read, as the callers would otherwise report it as
    // `unavailable`.
    if (result->status == 401)
        throw NotesAIError(Kind::signInAgain);
    co_return NotesFunctionReply { result->status, std::move(result->body) };
}

// The arguments are taken by value so that they live in the coroutine's frame while it is
// suspended; references could outlive what they point to.
QCoro::Task<void> updateConsent(
    HttpExchange exchange, QUrl url, QByteArray key, CloudEditingSession session, bool enabled, CancelToken cancel)
{
    const QByteArray body = enabled ? QByteArrayLiteral(R"({"p_enabled":true})") : QByteArrayLiteral(R"({"p_enabled":false})");
    QCoro::Task<NotesFunctionReply> calling
        = sendConsent(std::move(exchange), std::move(url), std::move(key), std::move(session), body, std::move(cancel));
    const NotesFunctionReply reply = co_await calling;
    // The change counts as made only when the reply has one of the accepted forms, so a 200 with
    // any other body is a failure too.
    if (!NotesAIHttp::isRecorded(reply.status, reply.body))
        throw NotesAIError(Kind::unavailable);
}

QCoro::Task<bool> readConsent(HttpExchange exchange, QUrl url, QByteArray key, CloudEditingSession session, CancelToken cancel)
{
    QCoro::Task<NotesFunctionReply> calling = sendConsent(
        std::move(exchange), std::move(url), std::move(key), std::move(session), QByteArrayLiteral("{}"), std::move(cancel));
    const NotesFunctionReply reply = co_await calling;
    const std::optional<bool> flag = NotesAIHttp::parseConsentFlag(reply.status, reply.body);
    // No flag is not the same as false: an unclear reply throws, so it can't pass for a refusal of
    // consent.
    if (!flag)
        throw NotesAIError(Kind::unavailable);
    co_return *flag;
}

} // namespace

std::optional<bool> NotesAIHttp::parseConsentFlag(int status, const QByteArray& body)
{
    if (status != 200)
        return std::nullopt;
    const std::optional<QString> text = strictUtf8(body);
    if (!text)
        return std::nullopt;
    // The body " true\n" gives true, while "True", an empty body or the word inside quotation
    // marks gives none.
    const QString trimmed = text->trimmed();
    if (trimmed == QLatin1String("true"))
        return true;
    if (trimmed == QLatin1String("false"))
        return false;
    return std::nullopt;
}

bool NotesAIHttp::isRecorded(int status, const QByteArray& body)
{
    if (status == 204)
        return body.isEmpty();
    if (status != 200)
        return false;
    const std::optional<QString> text = strictUtf8(body);
    return text && text->trimmed() == QLatin1String("null");
}

NotesFunctionTransport NotesAIHttp::notesFunction(const QUrl& baseUrl, HttpExchange exchange)
{
    const QUrl url = baseUrl.isValid() ? backendEndpoint(baseUrl, kNotesPath) : QUrl();
    return { url, [exchange = std::move(exchange), url](HttpRequest request) {
                return sendNotes(exchange, url, std::move(request));
            } };
}

// An invalid base URL gives none as well, so a transport that is returned has passed both checks.
std::optional<NotesAIConsentTransport> NotesAIHttp::consent(
    const QString& publishableKey, const QUrl& baseUrl, HttpExchange exchange)
{
    if (!baseUrl.isValid() || !validatePublishableKey(publishableKey))
        return std::nullopt;
    const QUrl readUrl = backendEndpoint(baseUrl, kReadPath);
    const QUrl setUrl = backendEndpoint(baseUrl, kSetPath);
    const QByteArray key = publishableKey.toUtf8();
    NotesAIConsentTransport transport;
    // The lambdas hold copies of exchange, URL and key and copy them again into each call, so a
    // running call depends neither on the transport nor on this function's arguments.
    transport.update = [exchange, setUrl, key](CloudEditingSession session, bool enabled, CancelToken cancel) {
        return updateConsent(exchange, setUrl, key, std::move(session), enabled, std::move(cancel));
    };
    transport.read = [exchange, readUrl, key](CloudEditingSession session, CancelToken cancel) {
        return readConsent(exchange, readUrl, key, std::move(session), std::move(cancel));
    };
    return transport;
}

} // namespace cantomelle
