/*
 * Keeps the session, the cleanup consent and the published grant in step with each other. Changes
 * of session or consent go through `clearGrant`, which renews the generation, so work begun
 * earlier can tell that its permission has ended. The exception is a renewed token for the same
 * consented session: it keeps the generation and republishes the grant with the new expiry.
 */
#include "livecleanup/cloud/CloudEditingProvider.h"

#include "livecleanup/cloud/CloudEditingError.h"
#include "runtime/Clock.h"

namespace cantomelle {

using Kind = CloudEditingError::Kind;

CloudEditingProvider::CloudEditingProvider(
    CloudEditingTransport transport, CloudGateTransport gateTransport, NotesAIOffMemory notesOffMemory)
    : m_transport(std::move(transport)), m_gateTransport(std::move(gateTransport)),
      m_notesOffMemory(std::move(notesOffMemory))
{
}

// Leaves the session in place. The new generation is what makes recording providers handed out
// earlier, and exchanges still waiting, fail their next check.
void CloudEditingProvider::clearGrant()
{
    m_grantSnapshot.publish(std::nullopt);
    m_consent.reset();
    m_generation = QUuid::createUuid();
    // The request finishes itself and only then frees `active`: until then a new edit is busy.
    if (m_active)
        m_active->task.cancel();
}

void CloudEditingProvider::setSession(std::optional<Session> session)
{
    clearGrant();
    // Compared before `m_session` is overwritten below. A new token for the same sign-in keeps the
    // notes consent; another account, another sign-in or a sign-out drops it and voids the notes
    // requests in flight.
    if (!session || !isSameSession(m_session, *session)) {
        m_notesConsent.reset();
        m_notesGeneration = QUuid::createUuid();
    }
    m_session = std::move(session);
    m_grantSnapshot.setSignedIn(m_session.has_value());
}

bool CloudEditingProvider::refreshSession(std::optional<Session> session)
{
    if (!session) {
        setSession(std::nullopt);
        return false;
    }
    // An unusable session also signs out here before the throw, so the old session does not stay
    // behind.
    if (!isUsableSession(*session, clock().date())) {
        setSession(std::nullopt);
        throw CloudEditingError(Kind::notAuthorized);
    }
    // Same sign-in and consent: the token is swapped without a new generation, so a running edit
    // and a dictation's recording provider stay valid.
    if (m_consent && isSameSession(m_session, *session) && m_consent->accountID == session->accountID
        && m_consent->sessionID == session->sessionID) {
        m_session = std::move(session);
        publishGrant(m_consent->includesDictionary, m_session->expiresAt);
        return true;
    }
    setSession(std::move(session));
    return false;
}

void CloudEditingProvider::setConsent(QUuid accountID, QUuid sessionID, bool includesDictionary)
{
    if (!m_session || m_session->accountID != accountID || m_session->sessionID != sessionID
        || !isUsableSession(*m_session, clock().date()))
        throw CloudEditingError(Kind::notAuthorized);
    // Must come before the new consent and grant are set, since it erases both. It also cancels a
    // running edit, even when the same consent is given again.
    clearGrant();
    m_consent = Consent { accountID, sessionID, includesDictionary };
    publishGrant(includesDictionary, m_session->expiresAt);
}

void CloudEditingProvider::publishGrant(bool includesDictionary, double expiresAt)
{
    m_grantSnapshot.publish(Grant { m_generation, includesDictionary, expiresAt });
}

bool CloudEditingProvider::isAuthorized(const ContextualDictionary& dictionary) const
{
    if (!m_session || !m_consent || !isUsableSession(*m_session, clock().date()))
        return false;
    if (m_session->accountID != m_consent->accountID || m_session->sessionID != m_consent->sessionID)
        return false;
    // Consent to the dictionary matters only when the request carries entries.
    return dictionary.entries.empty() || m_consent->includesDictionary;
}

std::optional<CloudEditingProvider::RecordingProvider> CloudEditingProvider::recordingProvider()
{
    const double now = clock().date();
    // Reads the snapshot alone, never `m_session` or `m_consent`, because this may run off the
    // main thread.
    const std::optional<Grant> grant = m_grantSnapshot.current();
    if (!grant || !(grant->expiresAt > now))
        return std::nullopt;
    return RecordingProvider(shared_from_this(), grant->includesDictionary, grant->generation);
}

void CloudEditingProvider::finishActive(const QUuid& token)
{
    // The token keeps an edit from freeing a slot that belongs to another one.
    if (m_active && m_active->token == token)
        m_active.reset();
}

CloudEditingProvider::RecordingProvider::RecordingProvider(
    std::shared_ptr<CloudEditingProvider> owner, bool includesDictionary, QUuid generation)
    : m_owner(std::move(owner)), m_includesDictionary(includesDictionary), m_generation(generation)
{
}

} // namespace cantomelle
