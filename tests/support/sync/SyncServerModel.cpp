/*
 * Keeps one account's records in memory and answers sync requests against them. A mutation is
 * first looked up among the stored replies, then checked for account and shape, and only then
 * decided by answer from the record's present state. Each change to a record, be it from a
 * mutation, a purge or a privacy deletion, ends in store, which takes the next revision from the
 * one counter and writes both the current record and its history. Refused is thrown before store
 * is reached, so a refused request leaves the model as it was.
 */
#include "sync/SyncServerModel.h"

#include "syncrecords/SyncHTTPFailure.h"

#include <algorithm>

namespace cantomelle::test {

namespace {

void refuseUnless(bool condition, const char* why)
{
    if (!condition)
        throw SyncServerModel::Refused(why);
}

// A put carries its new value and no expected one; a delete or restore must carry the value it
// expects to find. Because the latter is settled here, answer can dereference expectedValue
// unchecked.
bool isWellFormed(const SyncMutation& m)
{
    if (m.baseRevision < 0)
        return false;
    if (const SyncValue* put = m.putValue()) {
        if (put->kind() != m.kind || m.expectedValue)
            return false;
        // validate reports a bad value by throwing. Turning that into false lets mutate raise
        // Refused, not an HTTP failure.
        try {
            put->validate();
        } catch (const SyncHTTPFailureError&) {
            return false;
        }
        return true;
    }
    return m.expectedValue && m.expectedValue->kind() == m.kind;
}

} // namespace

const std::vector<SyncRecord>& SyncServerModel::historyOf(const QUuid& recordID) const
{
    static const std::vector<SyncRecord> none;
    const auto it = m_history.find(recordID);
    return it == m_history.end() ? none : it->second;
}

SyncServerReply SyncServerModel::mutate(const SyncMutation& mutation)
{
    // This lookup must precede the other checks. A put with base 0 that became revision 1 would,
    // sent again, compare 0 < 1 and be called a conflict; the stored reply still says applied.
    if (const auto known = m_replies.find(mutation.id); known != m_replies.end()) {
        refuseUnless(known->second.first == mutation, "another body under a known request id");
        return known->second.second;
    }
    refuseUnless(mutation.accountID == m_accountID, "a mutation of another account");
    refuseUnless(isWellFormed(mutation), "a malformed mutation");
    // If answer refuses, the exception leaves before the next line, so nothing is remembered under
    // this request id.
    SyncServerReply reply = answer(mutation);
    m_replies.insert_or_assign(mutation.id, std::pair { mutation, reply });
    return reply;
}

SyncServerReply SyncServerModel::answer(const SyncMutation& m)
{
    const auto reply = [&](SyncServerReply::Status status, const SyncRecord& record) {
        return SyncServerReply { m_accountID, m.id, status, record };
    };
    const auto held = m_records.find(m.recordID);
    if (held == m_records.end()) {
        refuseUnless(m.baseRevision == 0 && m.isPut(), "a change of a record the server never had");
        return reply(SyncServerReply::Status::applied,
            store(SyncRecord { m.recordID, m.kind, 0, SyncRecord::Active { *m.putValue() } }));
    }
    const SyncRecord current = held->second;
    refuseUnless(current.kind == m.kind, "a change of another kind");
    refuseUnless(m.baseRevision <= current.revision, "a base revision the server never gave out");
    // Tested before the conflict below, so an older base on a purged record also answers purged.
    if (current.isPurged())
        return reply(SyncServerReply::Status::purged, current);
    // Past this line the base equals the record's revision. The client has therefore seen the
    // present state, and a mismatch in the branches below is a refusal, not a conflict.
    if (m.baseRevision < current.revision)
        return reply(SyncServerReply::Status::conflict, current);

    // Revision 0 and the purged state are placeholders: each branch sets the state or throws, and
    // store sets the revision.
    SyncRecord next { m.recordID, m.kind, 0, SyncRecord::Purged {} };
    if (const SyncValue* put = m.putValue()) {
        refuseUnless(current.isActive(), "a put over a record the client knew was deleted");
        next.state = SyncRecord::Active { *put };
    } else if (std::holds_alternative<SyncMutation::Delete>(m.action)) {
        refuseUnless(current.isActive() && *current.value() == *m.expectedValue, "a delete of another value");
        // The deletion time is the revision store is about to give, so no clock is needed: with
        // the head at 4, the record is deleted at 5.0 with revision 5.
        next.state = SyncRecord::Deleted { *m.expectedValue, double(m_head + 1) };
    } else {
        refuseUnless(current.isDeleted() && *current.value() == *m.expectedValue, "a restore of another value");
        next.state = SyncRecord::Active { *m.expectedValue };
    }
    return reply(SyncServerReply::Status::applied, store(std::move(next)));
}

const SyncRecord& SyncServerModel::store(SyncRecord record)
{
    // Whatever revision the caller filled in is overwritten here. The history takes its copy
    // before the record is moved into the map.
    record.revision = ++m_head;
    m_history[record.id].push_back(record);
    return m_records.insert_or_assign(record.id, std::move(record)).first->second;
}

SyncServerPage SyncServerModel::pull(SyncScope scope, qint64 after, int pageSize) const
{
    // Deleted and purged records are included, which is how a client learns of them. A record
    // changed several times appears once, at its latest revision.
    std::vector<SyncRecord> changed;
    for (const auto& [id, record] : m_records) {
        if (scopeOf(record.kind) == scope && record.revision > after)
            changed.push_back(record);
    }
    std::sort(changed.begin(), changed.end(),
        [](const SyncRecord& a, const SyncRecord& b) { return a.revision < b.revision; });
    // When everything fits, the cursor jumps to the head, past revisions of other scopes. With
    // after 2, head 9 and changes at 4 and 7, a page of five ends at 9, but a page of one ends at
    // 4, so that the next pull still finds 7.
    qint64 through = std::max(after, m_head);
    if (changed.size() > std::size_t(pageSize)) {
        changed.resize(std::size_t(pageSize));
        // The page is empty here only for a page size of 0; the cursor then stays put, as no
        // record was handed over.
        through = changed.empty() ? after : changed.back().revision;
    }
    return SyncServerPage { m_accountID, scope, after, through, std::move(changed), std::nullopt };
}

SyncServerPage SyncServerModel::maintenancePage(SyncScope scope, qint64 after) const
{
    return SyncServerPage { m_accountID, scope, after, after, {}, true };
}

void SyncServerModel::purge(const QUuid& recordID)
{
    const auto it = m_records.find(recordID);
    refuseUnless(it != m_records.end() && it->second.isDeleted(), "only a deleted record is purged");
    // The purge takes a new revision, so clients that already pulled the deletion receive this
    // change too.
    store(SyncRecord { recordID, it->second.kind, 0, SyncRecord::Purged {} });
}

namespace {

// How a record that is no longer active went; none while it is active.
std::optional<SyncPrivacyReceipt> goneReceipt(const QUuid& accountID, const SyncRecord& record)
{
    using Status = SyncPrivacyReceipt::Status;
    if (record.isPurged())
        return SyncPrivacyReceipt { accountID, record.id, Status::purged, record.revision };
    if (const auto* gone = std::get_if<SyncRecord::Deleted>(&record.state))
        return SyncPrivacyReceipt { accountID, record.id, Status::deleted, record.revision, gone->at };
    return std::nullopt;
}

} // namespace

SyncPrivacyReceipt SyncServerModel::privacyDelete(const QUuid& recordID, qint64 baseRevision)
{
    using Status = SyncPrivacyReceipt::Status;
    const auto held = m_records.find(recordID);
    if (held == m_records.end())
        return SyncPrivacyReceipt { m_accountID, recordID, Status::notFound };
    const SyncRecord record = held->second;
    // A request with base 3 deletes the record at revision 4. Sent again it still has base 3, but
    // gets the receipt for revision 4 from here and takes no new revision.
    if (auto gone = goneReceipt(m_accountID, record))
        return *gone;
    if (record.revision != baseRevision)
        return SyncPrivacyReceipt { m_accountID, recordID, Status::conflict, record.revision };
    ++m_privacyErasures;
    // The stored record is in the deleted state, so goneReceipt has a value to dereference.
    return *goneReceipt(m_accountID,
        store(SyncRecord {
            recordID, record.kind, m_head + 1, SyncRecord::Deleted { *record.value(), double(m_head + 1) } }));
}

SyncPrivacyReview SyncServerModel::review(const QUuid& recordID) const
{
    using Status = SyncPrivacyReceipt::Status;
    const auto held = m_records.find(recordID);
    if (held == m_records.end())
        return SyncPrivacyReview { m_accountID, recordID,
            SyncPrivacyReview::Unavailable { { m_accountID, recordID, Status::notFound } } };
    if (auto gone = goneReceipt(m_accountID, held->second))
        return SyncPrivacyReview { m_accountID, recordID, SyncPrivacyReview::Unavailable { *gone } };
    return SyncPrivacyReview { m_accountID, recordID, SyncPrivacyReview::Active { held->second } };
}

} // namespace cantomelle::test
