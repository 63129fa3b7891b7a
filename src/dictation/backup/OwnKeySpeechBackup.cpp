/*
 * Sends a recording to a transcription endpoint with the saved key, and tells whether a given key
 * is accepted. `transcribe` reads the key, has `makeTranscriptionRequest` build a multipart body,
 * sends it and maps the status to words or an exception. `checkKey` sends a request without a body
 * and answers with a value instead of throwing for a bad status. Without an origin neither sends
 * anything.
 */
#include "dictation/backup/OwnKeySpeechBackup.h"

#include "dictation/backup/SpeechBackupError.h"
#include "dictation/backup/TranscriptReply.h"
#include "runtime/LocaleNames.h"
#include "runtime/Text.h"

namespace cantomelle {

namespace {

using Kind = SpeechBackupError::Kind;

// A blank line parts the headers from the value, and a line break ends the part. The value goes in
// as it is, so it must not contain the boundary.
void appendFormField(QByteArray& body, const QByteArray& boundary, const QByteArray& name, const QString& value)
{
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value.toUtf8();
    body += "\r\n";
}

// A three-letter code such as `yue` gives none rather than being cut short, and the request then
// has no language field.
std::optional<QString> twoLetterLanguage(const QString& locale)
{
    const QString language = localeLanguageCode(locale);
    return language.size() == 2 ? std::optional(language) : std::nullopt;
}

QByteArray bearer(const QString& key)
{
    return "Bearer " + key.toUtf8();
}

} // namespace

// Without a `makeUuid` the ids are random; passing one makes the boundary, and with it the whole
// body, predictable.
OwnKeySpeechBackup::OwnKeySpeechBackup(
    SpeechBackupKeyStore& keys, std::optional<QUrl> origin, HttpExchange exchange, MakeUuid makeUuid)
    : m_keys(keys), m_origin(std::move(origin)), m_exchange(std::move(exchange)),
      m_makeUuid(makeUuid ? std::move(makeUuid) : MakeUuid([] { return QUuid::createUuid(); }))
{
}

QUrl OwnKeySpeechBackup::endpoint(const QString& path) const
{
    // Without an origin this would be a bare path, so `transcribe` and `checkKey` test `m_origin`
    // before they get here.
    QUrl url = m_origin.value_or(QUrl());
    url.setPath(path);
    return url;
}

// Takes words in the order given and skips one that does not fit, so a shorter one later still
// can. With a limit of 20 the lead takes 12, `Hello` makes 17, `Anna` with its separator would
// make 23 and is skipped, and `X` with its separator makes exactly 20.
std::optional<QString> OwnKeySpeechBackup::vocabularyPrompt(const QStringList& words, qsizetype limit)
{
    QString prompt = QStringLiteral("Vocabulary: ");
    qsizetype length = graphemeCount(prompt);
    int added = 0;
    for (const QString& word : words) {
        // Goes by the words added, not the position, so a skipped first word leaves no comma at
        // the front.
        const QString candidate = added > 0 ? QStringLiteral(", ") + word : word;
        const qsizetype candidateLength = graphemeCount(candidate);
        if (length + candidateLength > limit)
            continue;
        prompt += candidate;
        length += candidateLength;
        ++added;
    }
    if (added == 0)
        return std::nullopt;
    return prompt;
}

HttpRequest OwnKeySpeechBackup::makeTranscriptionRequest(
    const QByteArray& wav, const QString& key, const QString& locale, const QStringList& words) const
{
    const QByteArray boundary = "cantomelle-" + m_makeUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint(transcriptionPath);
    request.headers = { { "Authorization", bearer(key) },
        { "Content-Type", "multipart/form-data; boundary=" + boundary } };
    QByteArray body;
    appendFormField(body, boundary, "model", model);
    appendFormField(body, boundary, "response_format", QStringLiteral("json"));
    if (const std::optional<QString> language = twoLetterLanguage(locale))
        appendFormField(body, boundary, "language", *language);
    if (const std::optional<QString> prompt = vocabularyPrompt(words, promptLimit))
        appendFormField(body, boundary, "prompt", *prompt);
    const QByteArray fileHead = "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"dictation.wav\"\r\nContent-Type: audio/wav\r\n\r\n";
    // The line break at the front belongs to the boundary, not to the audio; the two dashes at the
    // end close the whole body.
    const QByteArray closing = "\r\n--" + boundary + "--\r\n";
    // Room is made once, so that appending the audio does not move the body again.
    body.reserve(body.size() + fileHead.size() + wav.size() + closing.size());
    body += fileHead;
    body += wav;
    body += closing;
    request.body = std::move(body);
    request.replyLimit = replyLimit;
    request.idleTimeout = idleTimeout;
    request.wholeTimeout = wholeTimeout;
    return request;
}

QCoro::Task<QString> OwnKeySpeechBackup::transcribe(QByteArray wav, QString locale, QStringList words, CancelToken cancel)
{
    QCoro::Task<std::optional<QString>> reading = m_keys.savedKey();
    const std::optional<QString> key = co_await reading;
    // The key read does not get the token, so a cancel during that wait is noticed here, ahead of
    // a missing key.
    cancel.throwIfCancelled();
    if (!key)
        throw SpeechBackupError(Kind::keyMissing);
    if (!m_origin)
        throw SpeechBackupError(Kind::unavailable);
    HttpRequest request = makeTranscriptionRequest(wav, *key, locale, words);
    // The request's body has its own copy; letting this one go avoids holding the recording twice
    // during the upload.
    wav = QByteArray();
    request.cancel = cancel;
    QCoro::Task<HttpResult> sending = m_exchange.send(std::move(request));
    const HttpResult result = co_await sending;
    if (!result) {
        if (result.error().kind == HttpFailure::Kind::cancelled || cancel.isCancelled())
            throw Cancelled {};
        throw SpeechBackupError(Kind::unavailable);
    }
    switch (result->status) {
    case 200: {
        const std::optional<TranscriptReply> reply = TranscriptReply::decode(result->body);
        const QString text = reply && reply->text ? reply->text->trimmed() : QString();
        // A body that does not decode, one without text and one of blanks all end here.
        if (text.isEmpty())
            throw SpeechBackupError(Kind::noSpeech);
        co_return text;
    }
    case 401:
    case 403:
        throw SpeechBackupError(Kind::keyRejected);
    case 429:
        throw SpeechBackupError(Kind::limited);
    default:
        throw SpeechBackupError(Kind::unavailable);
    }
}

QCoro::Task<OwnKeySpeechBackup::KeyCheck> OwnKeySpeechBackup::checkKey(QString key, CancelToken cancel)
{
    if (!m_origin)
        co_return KeyCheck::unreachable;
    HttpRequest request;
    request.url = endpoint(keyCheckPath);
    request.headers = { { "Authorization", bearer(key) } };
    request.replyLimit = replyLimit;
    request.idleTimeout = idleTimeout;
    request.wholeTimeout = wholeTimeout;
    request.cancel = cancel;
    QCoro::Task<HttpResult> sending = m_exchange.send(std::move(request));
    const HttpResult result = co_await sending;
    // A cancelled check ends here too, as `unreachable` rather than as an exception.
    if (!result)
        co_return KeyCheck::unreachable;
    switch (result->status) {
    case 200:
        co_return KeyCheck::works;
    case 401:
    case 403:
    // Counts against the key here, while `transcribe` reports a 404 as `unavailable`.
    case 404:
        co_return KeyCheck::refused;
    default:
        // A 429 or a server error says nothing about the key, so it is not called refused.
        co_return KeyCheck::unreachable;
    }
}

} // namespace cantomelle
