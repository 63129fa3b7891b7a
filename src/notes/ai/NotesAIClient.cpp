/*
 * Checks what is to be sent, posts it to the notes function and turns the reply into a summary or
 * an answer. Both operations refuse bad input before any network work, then share `exchange`,
 * which sends the request, narrows failures to NotesAIError or Cancelled and has the reply
 * validated. The client itself is a set of callbacks; overProvider binds them to a weakly held
 * cloud provider, which each call locks for its own duration.
 */
#include "notes/ai/NotesAIClient.h"

#include "livecleanup/cloud/CloudEditingProvider.h"
#include "livecleanup/cloud/NotesAIError.h"
#include "net/HttpFailure.h"
#include "notes/ai/NotesAIPicker.h"
#include "notes/ai/NotesAIReplyCheck.h"
#include "notes/ai/NotesAITransportError.h"
#include "runtime/Clock.h"
#include "runtime/Logging.h"
#include "runtime/Text.h"

#include <numeric>

namespace cantomelle {

namespace {

using Kind = NotesAIError::Kind;

// Takes the client by value, so its callbacks stay alive across the suspension even if the
// caller's client is gone.
QCoro::Task<NotesAIReply> exchange(NotesAIClient client, NotesAIRequest request, CancelToken cancel)
{
    const QByteArray body = request.encode();
    std::optional<NotesFunctionReply> reply;
    try {
        QCoro::Task<NotesFunctionReply> posting = client.post(body, cancel);
        reply.emplace(co_await posting);
    } catch (const NotesAIError&) {
        // Errors already in the caller's terms pass unchanged; without these two handlers the last
        // one would turn a cancellation into `unavailable`.
        throw;
    } catch (const Cancelled&) {
        throw;
    } catch (const HttpFailure& failure) {
        throw NotesAIError(mapTransportError(failure));
    } catch (...) {
        throw NotesAIError(Kind::unavailable);
    }
    // Logs the mode, status and size, not the text of the notes or the reply.
    qCInfo(lcNotes).noquote() << "notes_ai_reply mode=" << notesAIModeName(request.mode)
                              << "status=" << reply->status << "bytes=" << reply->body.size();
    // Runs outside the try block, so an error thrown by the validation reaches the caller with its
    // own kind.
    co_return validateNotesAIReply(request, reply->status, reply->body, client.now());
}

QCoro::Task<NotesFunctionReply> postVia(std::weak_ptr<CloudEditingProvider> provider, QByteArray body,
    NotesFunctionTransport transport, std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    // The strong pointer lives in the coroutine frame, keeping the provider alive until the post
    // ends. A provider that is already gone is reported as `signedOut`.
    const std::shared_ptr<CloudEditingProvider> held = provider.lock();
    if (!held)
        throw NotesAIError(Kind::signedOut);
    QCoro::Task<NotesFunctionReply> posting
        = held->postNotes(std::move(body), std::move(transport), std::move(consent), std::move(cancel));
    co_return co_await posting;
}

QCoro::Task<bool> readVia(
    std::weak_ptr<CloudEditingProvider> provider, std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    const std::shared_ptr<CloudEditingProvider> held = provider.lock();
    if (!held)
        throw NotesAIError(Kind::signedOut);
    QCoro::Task<bool> reading = held->readNotesAIConsent(std::move(consent), std::move(cancel));
    co_return co_await reading;
}

QCoro::Task<void> setVia(std::weak_ptr<CloudEditingProvider> provider, bool enabled,
    std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    const std::shared_ptr<CloudEditingProvider> held = provider.lock();
    if (!held)
        throw NotesAIError(Kind::signedOut);
    QCoro::Task<void> setting = held->setNotesAIConsent(enabled, std::move(consent), std::move(cancel));
    co_await setting;
}

} // namespace

QCoro::Task<NoteSummary> NotesAIClient::summary(SavedNote note, QString locale, CancelToken cancel) const
{
    const NotesAINotePayload payload { QStringLiteral("n1"), NotesAIPicker::clip(note.title, NotesAIPicker::titleCap),
        note.thoughts, note.transcriptText(), QString() };
    // The title does not count: a note with a title but only blank thoughts and transcript is
    // `empty`.
    if ((payload.thoughts + payload.transcript).trimmed().isEmpty())
        throw NotesAIError(Kind::empty);
    // A payload of exactly 60,000 passes; 60,001 throws.
    if (NotesAIPicker::payloadSize(payload) > summaryNoteLimit)
        throw NotesAIError(Kind::tooLong);
    NotesAIRequest request;
    request.mode = NotesAIMode::summary;
    request.locale = std::move(locale);
    request.notes = { payload };
    QCoro::Task<NotesAIReply> running = exchange(*this, std::move(request), std::move(cancel));
    NotesAIReply reply = co_await running;
    // The reply is a variant, so its type is checked before std::get, which would otherwise throw
    // std::bad_variant_access, an error callers do not expect.
    if (!std::holds_alternative<NoteSummary>(reply))
        throw NotesAIError(Kind::unavailable);
    co_return std::get<NoteSummary>(std::move(reply));
}

QCoro::Task<NotesAIAnswer> NotesAIClient::ask(
    QString question, std::vector<NotesAINotePayload> notes, QString locale, CancelToken cancel) const
{
    const QString trimmed = question.trimmed();
    // Measured in UTF-8 bytes after trimming, so "é" counts as two. Both a blank and an over-long
    // question throw `empty`.
    if (trimmed.isEmpty() || utf8Length(trimmed) > questionLimit)
        throw NotesAIError(Kind::empty);
    if (notes.empty() || notes.size() > mostNotes)
        throw NotesAIError(Kind::empty);
    // The limit applies to the sum, not to each note: four payloads of 8,000 just fit, and one
    // more byte throws `tooLong`. The qsizetype start value keeps the sum in that type.
    const qsizetype total = std::accumulate(notes.begin(), notes.end(), qsizetype(0),
        [](qsizetype sum, const NotesAINotePayload& note) { return sum + NotesAIPicker::payloadSize(note); });
    if (total > questionNotesLimit)
        throw NotesAIError(Kind::tooLong);
    NotesAIRequest request;
    request.mode = NotesAIMode::ask;
    request.locale = std::move(locale);
    // The trimmed text is sent, the same text that was measured above.
    request.question = trimmed;
    request.notes = std::move(notes);
    QCoro::Task<NotesAIReply> running = exchange(*this, std::move(request), std::move(cancel));
    NotesAIReply reply = co_await running;
    if (!std::holds_alternative<NotesAIAnswer>(reply))
        throw NotesAIError(Kind::unavailable);
    co_return std::get<NotesAIAnswer>(std::move(reply));
}

NotesAIClient NotesAIClient::overProvider(std::weak_ptr<CloudEditingProvider> provider,
    NotesFunctionTransport transport, std::optional<NotesAIConsentTransport> consent)
{
    NotesAIClient client;
    // The callbacks capture the weak pointer, so copies of the client never keep the provider
    // alive. The transports are copied for each call because a callback may run many times.
    client.post = [provider, transport, consent](QByteArray body, CancelToken cancel) {
        return postVia(provider, std::move(body), transport, consent, std::move(cancel));
    };
    client.now = [] { return clock().date(); };
    client.readConsent = [provider, consent](CancelToken cancel) { return readVia(provider, consent, std::move(cancel)); };
    client.setConsent = [provider, consent](bool enabled, CancelToken cancel) {
        return setVia(provider, enabled, consent, std::move(cancel));
    };
    return client;
}

} // namespace cantomelle
