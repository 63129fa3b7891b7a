/*
 * Sends notes requests and reads or changes the account's notes consent. Each operation first gets
 * a verified session, renewed if it ends soon, and posting also needs consent, either held from
 * before or read from the backend. Because session and consent can change during a wait, an
 * operation notes `m_notesGeneration` before its exchange and compares it, along with the session,
 * before it trusts an "on" or a reply. Turning off is recorded locally first and outlasts a failed
 * backend call through `m_notesOffMemory`.
 */
#include "livecleanup/cloud/CloudEditingProvider.h"

#include "livecleanup/cloud/CloudTransport.h"
#include "livecleanup/cloud/DecodedObject.h"
#include "livecleanup/cloud/NotesAIError.h"
#include "runtime/Clock.h"

namespace cantomelle {

namespace {

using Kind = NotesAIError::Kind;

// A 403 with another error, or with a body that does not decode, is not a consent refusal: an
// empty optional never equals the string.
bool refusesForConsent(const NotesFunctionReply& reply)
{
    if (reply.status != 403)
        return false;
    const std::optional<QString> error
        = decodedObject<QString>(reply.body, [](const JsonObjectReader& reader) { return reader.string("error"); });
    return error == QLatin1String("consent_required");
}

// The result refers into the argument, so the caller must keep its optional alive while it uses
// the transport.
const NotesAIConsentTransport& present(const std::optional<NotesAIConsentTransport>& consent)
{
    if (!consent)
        throw NotesAIError(Kind::unavailable);
    return *consent;
}

} // namespace

// Held consent counts only for the account and sign-in it was given under, and only until that
// session expires.
bool CloudEditingProvider::holdsNotesConsent(const Session& session) const
{
    return m_notesConsent && m_notesConsent->accountID == session.accountID
        && m_notesConsent->sessionID == session.sessionID && session.expiresAt > clock().date();
}

// The new generation makes a consent read or a notes post already waiting give up its result.
void CloudEditingProvider::withdrawNotesConsent()
{
    m_notesConsent.reset();
    m_notesGeneration = QUuid::createUuid();
}

QCoro::Task<CloudEditingSession> CloudEditingProvider::verifiedNotesSession(
    std::shared_ptr<CloudEditingProvider> self, CancelToken cancel)
{
    cancel.throwIfCancelled();
    if (!self->m_session)
        throw NotesAIError(Kind::signedOut);
    // With 200 seconds left the renewer runs first. If it leaves the session as it was, those 200
    // seconds still pass the check below, so a renewal without effect does not by itself fail the
    // request.
    if (self->m_session->expiresAt - clock().date() <= notesRenewalMargin && self->m_renewer) {
        QCoro::Task<void> renewing = self->m_renewer();
        co_await renewing;
        cancel.throwIfCancelled();
        // The renewer may have ended in a sign-out, so the session is looked up again and not
        // assumed.
        if (!self->m_session)
            throw NotesAIError(Kind::signedOut);
    }
    if (!isUsableSession(*self->m_session, clock().date()))
        throw NotesAIError(Kind::signInAgain);
    Session copy = *self->m_session;
    co_return copy;
}

QCoro::Task<bool> CloudEditingProvider::ensureNotesConsent(std::shared_ptr<CloudEditingProvider> self,
    Session session, std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    if (self->holdsNotesConsent(session))
        co_return true;
    // A remembered turn-off wins without asking the backend, which may still say "on" if the
    // update never arrived.
    if (!consent || self->m_notesOffMemory.isOff(session.accountID))
        co_return false;
    const QUuid generation = self->m_notesGeneration;
    QCoro::Task<bool> reading = consent->read(session, cancel);
    const bool on = co_await reading;
    cancel.throwIfCancelled();
    // A turn-off during the read renews the generation, so an "on" that was read before it is not
    // stored.
    if (!on || self->m_notesGeneration != generation || !isSameSession(self->m_session, session))
        co_return false;
    self->m_notesConsent = NotesConsent { session.accountID, session.sessionID };
    co_return true;
}

QCoro::Task<NotesFunctionReply> CloudEditingProvider::postNotes(QByteArray body, NotesFunctionTransport transport,
    std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    return postNotesFor(shared_from_this(), std::move(body), std::move(transport), std::move(consent), std::move(cancel));
}

QCoro::Task<NotesFunctionReply> CloudEditingProvider::postNotesFor(std::shared_ptr<CloudEditingProvider> self,
    QByteArray body, NotesFunctionTransport transport, std::optional<NotesAIConsentTransport> consent,
    CancelToken cancel)
{
    QCoro::Task<Session> verifying = verifiedNotesSession(self, cancel);
    const Session session = co_await verifying;
    QCoro::Task<bool> ensuring = ensureNotesConsent(self, session, std::move(consent), cancel);
    if (!co_await ensuring)
        throw NotesAIError(Kind::needsConsent);
    // An empty body is reported as `tooLong` too. This check follows the consent check, so missing
    // consent is the error reported first.
    if (body.isEmpty() || body.size() > notesBodyLimit)
        throw NotesAIError(Kind::tooLong);

    HttpRequest request = cloudFunctionRequest(transport.endpoint, session.accessToken, std::move(body));
    request.wholeTimeout = Seconds(60.0);
    request.cancel = cancel;
    // Taken after the consent step, so it covers just this exchange.
    const QUuid generation = self->m_notesGeneration;
    QCoro::Task<NotesFunctionReply> sending = transport.send(std::move(request));
    NotesFunctionReply reply = co_await sending;
    cancel.throwIfCancelled();
    // A reply that arrives after a sign-out, a change of account or a withdrawal is not handed
    // over.
    if (self->m_notesGeneration != generation || !isSameSession(self->m_session, session))
        throw NotesAIError(Kind::unavailable);
    // The backend's refusal overrides the consent held here, so the next post has to read it
    // again. The reply is still returned, for the caller to interpret.
    if (refusesForConsent(reply))
        self->withdrawNotesConsent();
    co_return reply;
}

QCoro::Task<bool> CloudEditingProvider::readNotesAIConsent(std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    return readNotesConsentFor(shared_from_this(), std::move(consent), std::move(cancel));
}

QCoro::Task<bool> CloudEditingProvider::readNotesConsentFor(
    std::shared_ptr<CloudEditingProvider> self, std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    QCoro::Task<Session> verifying = verifiedNotesSession(self, cancel);
    const Session session = co_await verifying;
    // Comes after the session check, so a signed-out user gets `signedOut` even when there is no
    // consent transport.
    const NotesAIConsentTransport& transport = present(consent);
    if (self->m_notesOffMemory.isOff(session.accountID)) {
        // The turn-off may never have reached the backend: say it again.
        QCoro::Task<void> resending = transport.update(session, false, cancel);
        // A failure here reaches the caller, but the remembered turn-off stays, so the next read
        // sends it again.
        co_await resending;
        co_return false;
    }
    const QUuid generation = self->m_notesGeneration;
    QCoro::Task<bool> reading = transport.read(session, cancel);
    const bool on = co_await reading;
    cancel.throwIfCancelled();
    if (self->m_notesGeneration != generation || !isSameSession(self->m_session, session))
        throw NotesAIError(Kind::unavailable);
    // Reading "off" also renews the generation and so voids notes posts still in flight.
    if (on)
        self->m_notesConsent = NotesConsent { session.accountID, session.sessionID };
    else
        self->withdrawNotesConsent();
    co_return on;
}

QCoro::Task<void> CloudEditingProvider::setNotesAIConsent(
    bool enabled, std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    return setNotesConsentFor(shared_from_this(), enabled, std::move(consent), std::move(cancel));
}

QCoro::Task<void> CloudEditingProvider::setNotesConsentFor(std::shared_ptr<CloudEditingProvider> self, bool enabled,
    std::optional<NotesAIConsentTransport> consent, CancelToken cancel)
{
    // Done before anything that can throw or wait: with an expired session or no network, notes
    // requests still stop here. Without a session there is no account to remember, and the call
    // goes on to fail with `signedOut`.
    if (!enabled) {
        self->withdrawNotesConsent();
        if (self->m_session)
            self->m_notesOffMemory.remember({ self->m_session->accountID, self->m_session->sessionID });
    }
    QCoro::Task<Session> verifying = verifiedNotesSession(self, cancel);
    const Session session = co_await verifying;
    const NotesAIConsentTransport& transport = present(consent);
    const QUuid generation = self->m_notesGeneration;
    QCoro::Task<void> updating = transport.update(session, enabled, cancel);
    co_await updating;
    cancel.throwIfCancelled();
    // Turning off needs no check after the wait, since its local part was done at the start.
    if (!enabled)
        co_return;
    if (self->m_notesGeneration != generation || !isSameSession(self->m_session, session))
        throw NotesAIError(Kind::unavailable);
    self->m_notesConsent = NotesConsent { session.accountID, session.sessionID };
    // Forgotten only once the backend has accepted the change; a failed attempt to turn on leaves
    // the account off.
    self->m_notesOffMemory.forget(session.accountID);
}

} // namespace cantomelle
