#pragma once

#include "runtime/CancelToken.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureSyncOrigin.h"
#include "sync/client/SyncModelFailure.h"
#include "sync/client/SyncPauseMemory.h"
#include "sync/client/SyncStorageState.h"
#include "sync/engine/SyncCoding.h"
#include "sync/engine/SyncDeviceState.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace cantomelle {

class SyncClient;

// The program's one sync model: the client of the signed-in session and what the sync screens
// show of it. A switch of client starts a new presentation and generation and empties what the
// old client published; results are accepted only while their request, presentation and client
// are still current. Emits `changed` after every change of what it publishes. GUI thread.
class SyncModel final : public QObject {
    Q_OBJECT

public:
    using StorageState = SyncStorageState;
    using Failure = SyncModelFailure;

    explicit SyncModel(QObject* parent = nullptr);
    // Revokes the current client's lease.
    ~SyncModel() override;

    // Switches to `client`'s session, or to none; the client already in use changes nothing.
    void useClient(std::shared_ptr<SyncClient> client);
    // The origin of a dictation that starts now, from the last device state read for the current
    // client; none without one, while history is paused here, or once the session no longer holds.
    std::optional<CaptureSyncOrigin> newDictationOrigin() const;
    // What a device state read for `client` shows.
    void publishState(const SyncDeviceState& state, const SyncClient& client);
    // The account storage check; returns when it has ended, at once while one runs. Cancelling
    // `cancel` cancels the check.
    QCoro::Task<void> checkStorage(CancelToken cancel = {});
    // Stops a running check: `checking` returns to `unchecked`, a result stays.
    void resetStorageCheck();
    // A pause the user asked for on this device, until a device state shows the scope off.
    void addUnconfirmedPause(SyncScope scope);

    void setPauseMemory(SyncPauseMemory memory) { m_pauseMemory = std::move(memory); }

    const std::shared_ptr<SyncClient>& client() const { return m_client; }
    bool hasClient() const { return m_client != nullptr; }
    const std::set<SyncScope>& unconfirmedPauses() const { return m_unconfirmedPauses; }
    const QUuid& presentationID() const { return m_presentationID; }
    const QUuid& generation() const { return m_generation; }
    const std::set<SyncScope>& enabledScopes() const { return m_enabledScopes; }
    const std::optional<QUuid>& accountID() const { return m_accountID; }
    const StorageState& storageState() const { return m_storageState; }
    bool storageCheckRunning() const { return bool(m_storageTask); }
    int pendingCount() const { return m_pendingCount; }
    const sync::UuidSet& conflictIDs() const { return m_conflictIDs; }
    // Sorted by identifier text.
    const std::vector<SyncRecord>& privacyRecords() const { return m_privacyRecords; }
    const std::vector<SyncPrivacyDeletion>& privacyRequests() const { return m_privacyRequests; }
    const sync::UuidSet& writingGroupIDs() const { return m_writingGroupIDs; }
    const std::optional<QUuid>& heldWritingChoiceID() const { return m_heldWritingChoiceID; }
    const sync::UuidSet& restoringIDs() const { return m_restoringIDs; }

Q_SIGNALS:
    void changed();

private:
    // What a new dictation's origin needs of a device state.
    struct OriginFacts {
        QUuid accountID;
        QUuid consentID;
        bool historyEnabled = false;
    };

    static QCoro::Task<void> runStorageCheck(QPointer<SyncModel> self, QUuid request, QUuid presentation,
        std::shared_ptr<SyncClient> client, CancelToken token);
    static QCoro::Task<void> readOrigin(
        QPointer<SyncModel> self, QUuid generation, std::shared_ptr<SyncClient> client, CancelToken token);
    bool isCurrentCheck(const QUuid& request, const QUuid& presentation, const SyncClient& client) const;
    void finishStorageCheck(const QUuid& request);
    void setStorageState(StorageState state);
    void clearPublished();
    void noteOrigin(const SyncDeviceState& state);

    SyncPauseMemory m_pauseMemory = SyncPauseMemory::memoryOnly();
    std::set<SyncScope> m_unconfirmedPauses;
    QUuid m_presentationID = QUuid::createUuid();
    std::set<SyncScope> m_enabledScopes;
    std::optional<QUuid> m_accountID;
    StorageState m_storageState;
    TaskHandle<void> m_storageTask;
    std::optional<QUuid> m_storageRequestID;
    int m_pendingCount = 0;
    sync::UuidSet m_conflictIDs;
    std::vector<SyncRecord> m_privacyRecords;
    std::vector<SyncPrivacyDeletion> m_privacyRequests;
    sync::UuidSet m_writingGroupIDs;
    std::optional<QUuid> m_heldWritingChoiceID;
    sync::UuidSet m_restoringIDs;
    // Per account, the pauses not yet confirmed; outlives client switches.
    std::map<QUuid, std::set<SyncScope>> m_pauseRequests;
    std::shared_ptr<SyncClient> m_client;
    QUuid m_generation = QUuid::createUuid();
    // The last device state read for the current client, as far as a new dictation needs it.
    std::optional<OriginFacts> m_origin;
    TaskHandle<void> m_originRead;
};

} // namespace cantomelle
