#pragma once

#include "cleanup/WritingSurface.h"
#include "livecleanup/cloud/CloudEditingPayload.h"
#include "livecleanup/cloud/CloudEditingSession.h"
#include "livecleanup/cloud/CloudGatePayload.h"
#include "livecleanup/cloud/CloudGrantSnapshot.h"
#include "livecleanup/cloud/CloudTransport.h"
#include "livecleanup/cloud/ContextualEditingProvider.h"
#include "livecleanup/cloud/NotesAIOffMemory.h"
#include "livecleanup/cloud/NotesAITransports.h"
#include "runtime/TaskHandle.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// The one client of the backend's cleanup, gate and notes functions: it holds the verified
// session, the cloud-cleanup consent of that session and the grant it publishes. Main thread,
// except `recordingProvider` and `isSignedIn`; made with std::make_shared, since a dictation's
// recording provider holds it. An operation runs alone until it awaits an exchange, so each
// one checks the generation again after its wait.
class CloudEditingProvider final : public ContextualEditingProvider,
                                   public std::enable_shared_from_this<CloudEditingProvider> {
public:
    using Session = CloudEditingSession;
    using Payload = CloudEditingPayload;
    using Reply = CloudEditingReply;
    using GatePayload = CloudGatePayload;
    using GateReply = CloudGateReply;
    using GrantSnapshot = CloudGrantSnapshot;
    using Grant = CloudGrant;

    struct Consent {
        QUuid accountID;
        QUuid sessionID;
        bool includesDictionary = false;
    };
    struct NotesConsent {
        QUuid accountID;
        QUuid sessionID;
    };
    // What the account model gives for a renewed session; the notes requests await it.
    using Renewer = std::function<QCoro::Task<void>()>;

    class RecordingProvider;

    static constexpr qsizetype transcriptLimit = 5'000;
    static constexpr qsizetype bodyLimit = 131'072;
    static constexpr qsizetype replyTextLimit = 16'000;
    static constexpr qsizetype gateTextLimit = 600;
    // The gate asks only while the session has longer than this left.
    static constexpr double gateSessionMargin = 300;
    static constexpr double gatePause = 600;
    static constexpr qsizetype notesBodyLimit = 400'000;
    // A notes request first waits for the account to renew a session that ends this soon.
    static constexpr double notesRenewalMargin = 300;

    CloudEditingProvider(CloudEditingTransport transport, CloudGateTransport gateTransport, NotesAIOffMemory notesOffMemory);

    EditingLocation location() const override { return EditingLocation::cloud; }
    // Throws CloudEditingError or Cancelled; an exchange's own failure never passes through.
    QCoro::Task<ContextualEditingResponse> edit(ContextualEditingRequest request, CancelToken cancel) override;
    // Whether `text` needs the cloud editor; every doubt answers true. Never throws.
    QCoro::Task<bool> askGate(QString text, WritingSurface surface, QString locale, QUuid generation, CancelToken cancel);

    // The notes function's reply, whatever its status. Throws NotesAIError (`signedOut`,
    // `signInAgain`, `needsConsent`, `tooLong`, `unavailable`), the transports' own errors
    // and Cancelled; nothing is sent without a usable session and known consent.
    QCoro::Task<NotesFunctionReply> postNotes(QByteArray body, NotesFunctionTransport transport,
        std::optional<NotesAIConsentTransport> consent, CancelToken cancel);
    QCoro::Task<bool> readNotesAIConsent(std::optional<NotesAIConsentTransport> consent, CancelToken cancel);
    // Turning off takes effect here at once, before the session is checked or the backend told.
    QCoro::Task<void> setNotesAIConsent(bool enabled, std::optional<NotesAIConsentTransport> consent, CancelToken cancel);

    void setSession(std::optional<Session> session);
    // True when the grant was kept; throws CloudEditingError `notAuthorized` for an unusable session.
    bool refreshSession(std::optional<Session> session);
    // Throws CloudEditingError `notAuthorized`, changing nothing, unless the current usable session is this one.
    void setConsent(QUuid accountID, QUuid sessionID, bool includesDictionary);
    void clearGrant();
    bool isAuthorized(const ContextualDictionary& dictionary) const;

    // Any thread: the provider of a dictation that starts now, while the grant lasts.
    std::optional<RecordingProvider> recordingProvider();
    // Any thread: a session is held.
    bool isSignedIn() const { return m_grantSnapshot.isSignedIn(); }

    const std::optional<Session>& session() const { return m_session; }
    const std::optional<Consent>& consent() const { return m_consent; }
    QUuid generation() const { return m_generation; }
    const std::optional<NotesConsent>& notesConsent() const { return m_notesConsent; }
    QUuid notesGeneration() const { return m_notesGeneration; }
    const NotesAIOffMemory& notesOffMemory() const { return m_notesOffMemory; }
    std::optional<double> gatePausedUntil() const { return m_gatePausedUntil; }
    // A cleanup exchange is in flight.
    bool isEditing() const { return m_active.has_value(); }
    const Renewer& renewer() const { return m_renewer; }
    void setRenewer(Renewer renewer) { m_renewer = std::move(renewer); }

private:
    struct Active {
        QUuid token;
        TaskHandle<QByteArray> task;
    };

    static QCoro::Task<ContextualEditingResponse> editFor(
        std::shared_ptr<CloudEditingProvider> self, ContextualEditingRequest request, CancelToken cancel);
    static QCoro::Task<bool> askFor(std::shared_ptr<CloudEditingProvider> self, QString text, WritingSurface surface,
        QString locale, QUuid generation, CancelToken cancel);
    static QCoro::Task<Session> verifiedNotesSession(std::shared_ptr<CloudEditingProvider> self, CancelToken cancel);
    static QCoro::Task<bool> ensureNotesConsent(std::shared_ptr<CloudEditingProvider> self, Session session,
        std::optional<NotesAIConsentTransport> consent, CancelToken cancel);
    static QCoro::Task<NotesFunctionReply> postNotesFor(std::shared_ptr<CloudEditingProvider> self, QByteArray body,
        NotesFunctionTransport transport, std::optional<NotesAIConsentTransport> consent, CancelToken cancel);
    static QCoro::Task<bool> readNotesConsentFor(std::shared_ptr<CloudEditingProvider> self,
        std::optional<NotesAIConsentTransport> consent, CancelToken cancel);
    static QCoro::Task<void> setNotesConsentFor(std::shared_ptr<CloudEditingProvider> self, bool enabled,
        std::optional<NotesAIConsentTransport> consent, CancelToken cancel);
    bool holdsNotesConsent(const Session& session) const;
    void withdrawNotesConsent();
    void finishActive(const QUuid& token);
    void publishGrant(bool includesDictionary, double expiresAt);

    GrantSnapshot m_grantSnapshot;
    CloudEditingTransport m_transport;
    CloudGateTransport m_gateTransport;
    std::optional<Session> m_session;
    std::optional<Consent> m_consent;
    QUuid m_generation = QUuid::createUuid();
    std::optional<NotesConsent> m_notesConsent;
    QUuid m_notesGeneration = QUuid::createUuid();
    NotesAIOffMemory m_notesOffMemory;
    std::optional<Active> m_active;
    std::optional<double> m_gatePausedUntil;
    Renewer m_renewer;
};

// A dictation's way to the provider, valid while the provider's generation is the one it was
// made under.
class CloudEditingProvider::RecordingProvider final : public ContextualEditingProvider {
public:
    RecordingProvider(std::shared_ptr<CloudEditingProvider> owner, bool includesDictionary, QUuid generation);

    EditingLocation location() const override { return EditingLocation::cloud; }
    // Throws CloudEditingError `notAuthorized` once the grant it came from was withdrawn.
    QCoro::Task<ContextualEditingResponse> edit(ContextualEditingRequest request, CancelToken cancel) override;

    bool includesDictionary() const { return m_includesDictionary; }
    QUuid generation() const { return m_generation; }
    const std::shared_ptr<CloudEditingProvider>& owner() const { return m_owner; }

private:
    std::shared_ptr<CloudEditingProvider> m_owner;
    bool m_includesDictionary;
    QUuid m_generation;
};

} // namespace cantomelle
