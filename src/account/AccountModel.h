#pragma once

#include "account/AccountSession.h"
#include "account/AccountStatus.h"
#include "account/DictionaryChoiceMemory.h"
#include "account/GoogleEndpoints.h"
#include "account/GoogleSignInRequest.h"
#include "account/RenewalSchedule.h"
#include "account/SignInOptions.h"
#include "account/WebSignInOutcome.h"
#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// The one account model of the program: everything else learns about the account from it. It
// runs at most one account operation at a time through one runner that adopts the session's
// outcome only while the operation is still the latest, keeps the session renewed 300 seconds
// before it expires, and judges sign-in callbacks only once the launch restore has run. Emits
// `changed` after every change of what it publishes. Main thread; lives as long as the program.
class AccountModel final : public QObject {
    Q_OBJECT

public:
    // The pending delete-account prompt.
    struct DeletionConfirmation {
        QUuid generation;
        AccountSession::DeletionConfirmation session;

        bool operator==(const DeletionConfirmation& other) const = default;
    };

    struct Parts {
        std::shared_ptr<AccountSession> session;
        SignInOptions signInOptions;
        DictionaryChoiceMemory dictionaryChoices = DictionaryChoiceMemory::inert();
        GoogleEndpoints googleEndpoints = GoogleEndpoints::standard();
        // Where the sync model remembers paused scopes; for the process only when none.
        std::optional<SyncPauseMemory> syncPauseMemory;
    };

    // Without a usable backend: failed with `invalidConfiguration`, no session, nothing offered.
    AccountModel();
    explicit AccountModel(Parts parts);
    ~AccountModel() override;

    bool configured() const { return m_session != nullptr; }
    const AccountState& state() const { return m_state; }
    const CleanupConsentState& cleanupConsent() const { return m_cleanupConsent; }
    bool signInAgainNeeded() const { return m_signInAgainNeeded; }
    bool showAccount() const { return m_showAccount; }
    void setShowAccount(bool shown);
    bool deleting() const { return m_deleting; }
    bool accountDeleted() const { return m_accountDeleted; }
    bool deletionStillUnconfirmed() const { return m_deletionStillUnconfirmed; }
    const std::optional<QString>& signedInEmail() const { return m_signedInEmail; }
    bool savedConnectionMayExist() const { return m_savedConnectionMayExist; }
    const std::optional<DeletionConfirmation>& deletionConfirmation() const { return m_deletionConfirmation; }
    const SignInOptions& signInOptions() const { return m_signInOptions; }
    const RenewalSchedule& renewalSchedule() const { return m_schedule; }
    // Whether a renewal timer is armed.
    bool hasRenewalTimer() const { return m_renewalTimer.isActive(); }
    bool hasRestored() const { return m_restored; }
    const std::shared_ptr<AccountSession>& session() const { return m_session; }
    // The program's one sync model; it has the client of the verified session after each account
    // operation, none while an attempt runs or without one.
    SyncModel& sync() { return m_sync; }
    const SyncModel& sync() const { return m_sync; }
    AccountStatus status() const;

    // Signed in: the account; none otherwise.
    std::optional<QUuid> currentIdentity() const;
    bool isBusy() const;
    bool isDeletionRecoveryPending() const;
    bool canStartSignIn() const;
    bool showsSessionControls() const;
    // Signed in with an expiry at most 300 seconds after `at` (now when not given).
    bool renewalDue(std::optional<double> at = std::nullopt) const;
    bool hasLiveSession() const;

    // `recover` may leave a transient or refused failure by restoring the saved sign-in;
    // `userInitiated` ignores the backoff window and a needed new sign-in; `scheduled` is the
    // timer, whose delay already honoured the window. True while a live session is held.
    QCoro::Task<bool> refreshAccount(bool recover, bool userInitiated, bool scheduled);
    // Brings the saved sign-in back once per process.
    QCoro::Task<void> restoreSession();
    // True for every URL of the program's scheme with the host "auth", also when it is ignored.
    // A callback is judged only after the launch restore (started here when needed); of the
    // callbacks that arrive meanwhile only the latest is kept.
    bool handleCallbackURL(const QUrl& url);
    // `silently` renews only when renewal is due and no backoff window is open; otherwise the
    // stored session is read again while the state shows working.
    QCoro::Task<void> checkConnection(bool silently);

    // From here on renewal is timed on the clock; the wake and activation hooks refresh.
    void startRenewal();
    // What the cloud editing provider awaits when it needs a renewed session; holds the model weakly.
    std::function<QCoro::Task<void>()> renewer();
    // The desktop woke from sleep, or the program became active.
    void woke();
    void becameActive();

    // The sign-in backing a speech-backup client: renewed first when due, none unless signed in.
    QCoro::Task<std::optional<QUuid>> speechBackupIdentity();
    // The verified session of the sign-in `identity` names; none once it ended.
    std::optional<CloudEditingSession> verifiedSession(const QUuid& identity) const;

    // Sign-in flows.
    QCoro::Task<void> sendSignInLink(QString email);
    std::optional<GoogleSignInRequest> prepareGoogleSignIn();
    QCoro::Task<void> signInWithGoogle(WebSignInOutcome outcome, GoogleSignInRequest::Fetch fetch);
    QCoro::Task<std::optional<QUrl>> beginHostedGoogleSignIn();
    void finishWebSignIn(const WebSignInOutcome& outcome);

    // Cloud-cleanup consent.
    QCoro::Task<void> setCleanupConsent(bool enabled, bool includesDictionary);
    QCoro::Task<void> cleanupConsentAction();

    // Leaving the account.
    QCoro::Task<void> signOut();
    QCoro::Task<void> requestAccountDeletion();
    QCoro::Task<void> confirmAccountDeletion(DeletionConfirmation confirmation);
    QCoro::Task<void> finishDeletionRecovery();
    void dismissDeletionPrompt();

Q_SIGNALS:
    void changed();

private:
    // Runs the session call; throws what the session throws.
    using Operation = std::function<QCoro::Task<void>(AccountSession& session)>;
    struct Flags {
        bool consentOnly = false;
        bool savedConnection = false;
        bool quiet = false;
    };
    struct Run;

    static QCoro::Task<void> runSessionOperation(QPointer<AccountModel> self, std::shared_ptr<AccountSession> session,
        std::shared_ptr<TaskHandle<void>> previous, Operation operation, QUuid generation, QUuid revision, Flags flags,
        CancelToken cancel);
    static QCoro::Task<void> runTimer(QPointer<AccountModel> self, double delay, QUuid timer, CancelToken cancel);
    static QCoro::Task<void> refreshDetached(QPointer<AccountModel> self, bool recover);
    static QCoro::Task<void> restoreDetached(QPointer<AccountModel> self);
    // Starts the runner, chained behind `previous` when given; stores it in `m_operation`.
    void start(Operation operation, Flags flags, std::shared_ptr<TaskHandle<void>> previous = nullptr);
    QCoro::Task<void> startAndWait(Operation operation, Flags flags);
    // Reads the stored session again while the state shows working. A server that cannot be
    // reached leaves the person signed in, told so, and checked again at the next activation.
    QCoro::Task<void> checkAgain();
    QCoro::Task<void> awaitOperation();
    bool operationRunning() const { return m_operation.isActive(); }
    void runSucceeded(AccountSession& session, const QUuid& revision, Flags flags);
    void runFailed(AccountError::Kind error, const QUuid& revision, Flags flags);

    // Fresh identifiers for an attempt: older results and prompts no longer apply.
    void drawAttempt();
    // A new attempt: fresh identifiers, no consent, no e-mail; `state` becomes `target`.
    void attemptReset(AccountState target = AccountState::working());
    void reloadReset();
    void silentStart();
    void setState(AccountState state);
    void stateDidChange();
    void planRenewal();
    void updateSavedConnectionFlag(const AccountState& state, bool savedConnection);
    void noteRenewalOutcome();
    void noteRestoreOutcome();
    void countFailure();
    QCoro::Task<void> startSignInAttempt(Operation operation);
    // A consent change as the one running operation.
    QCoro::Task<void> startConsentChange(Operation operation);
    void actOnCallback(const QString& url);

    std::shared_ptr<AccountSession> m_session;
    SyncModel m_sync;
    SignInOptions m_signInOptions;
    DictionaryChoiceMemory m_dictionaryChoices;
    GoogleEndpoints m_googleEndpoints;

    AccountState m_state;
    bool m_signInAgainNeeded = false;
    bool m_clockInstalled = false;
    TaskHandle<void> m_renewalTimer;
    QUuid m_timerId;
    RenewalSchedule m_schedule;
    QUuid m_accountEpoch = QUuid::createUuid();
    CleanupConsentState m_cleanupConsent = CleanupConsentState::disabled();
    bool m_showAccount = false;
    bool m_deleting = false;
    bool m_accountDeleted = false;
    bool m_deletionStillUnconfirmed = false;
    std::optional<QString> m_signedInEmail;
    // While signed in: the last connection check could not reach the server.
    std::optional<AccountError::Kind> m_unreachable;
    bool m_savedConnectionMayExist = false;
    std::optional<GoogleSignInRequest> m_googleRequest;
    bool m_googleExchanging = false;
    std::optional<DeletionConfirmation> m_deletionConfirmation;
    QUuid m_deletionPromptRevision = QUuid::createUuid();
    bool m_rejectCallbacks = false;
    TaskHandle<void> m_operation;
    QUuid m_generation = QUuid::createUuid();
    bool m_restored = false;
    // The restore at launch has ended; callbacks are judged only from then on.
    bool m_restoreEnded = false;
    std::optional<QString> m_heldCallback;
    QUuid m_consentRevision = QUuid::createUuid();
};

} // namespace cantomelle
