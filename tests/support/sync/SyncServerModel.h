#pragma once

#include "syncrecords/SyncCoding.h"
#include "sync/engine/SyncMutation.h"
#include "syncrecords/SyncPrivacyReceipt.h"
#include "sync/engine/SyncPrivacyReview.h"
#include "syncrecords/SyncRecord.h"
#include "sync/engine/SyncScope.h"
#include "sync/engine/SyncServerPage.h"
#include "sync/engine/SyncServerReply.h"

#include <QUuid>

#include <stdexcept>
#include <vector>

namespace cantomelle::test {

// The hosted backend's sync procedures in memory, the oracle of the sync tests: one revision
// counter per account, every accepted change taking the next value, and each record's history
// kept. No network, nothing asynchronous.
class SyncServerModel {
public:
    // A request no valid client sends.
    class Refused : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    explicit SyncServerModel(const QUuid& accountID) : m_accountID(accountID) { }

    const QUuid& accountID() const { return m_accountID; }
    // The last revision given out; 0 before the first change.
    qint64 head() const { return m_head; }
    const sync::UuidMap<SyncRecord>& records() const { return m_records; }
    // Every revision of the record, oldest first.
    const std::vector<SyncRecord>& historyOf(const QUuid& recordID) const;

    // Applied, conflict (the base is below the record's revision) or purged. A request id seen
    // before gives the reply stored for it; another body under that id is refused.
    SyncServerReply mutate(const SyncMutation& mutation);
    // The scope's records changed after `after`, in rising revision order, at most `pageSize`.
    SyncServerPage pull(SyncScope scope, qint64 after, int pageSize) const;
    SyncServerPage maintenancePage(SyncScope scope, qint64 after) const;
    // A deleted record removed for good, as the server's own clean-up does.
    void purge(const QUuid& recordID);
    // A deletion for good: a record already gone answers how it went, whatever the base, so
    // that a request sent again after a lost reply deletes nothing twice; an active record at
    // another revision than `baseRevision` is a conflict.
    SyncPrivacyReceipt privacyDelete(const QUuid& recordID, qint64 baseRevision);
    SyncPrivacyReview review(const QUuid& recordID) const;
    // How many records privacyDelete has deleted.
    int privacyErasures() const { return m_privacyErasures; }

private:
    SyncServerReply answer(const SyncMutation& mutation);
    const SyncRecord& store(SyncRecord record);

    QUuid m_accountID;
    qint64 m_head = 0;
    sync::UuidMap<SyncRecord> m_records;
    sync::UuidMap<std::vector<SyncRecord>> m_history;
    sync::UuidMap<std::pair<SyncMutation, SyncServerReply>> m_replies;
    int m_privacyErasures = 0;
};

} // namespace cantomelle::test
