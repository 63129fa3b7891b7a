/*
 * Exercises the archive's sync operations one at a time against a real file: listing and removing
 * kept copies, reviewing a record, running an apply pass, adopting a remote record and carrying
 * out a privacy deletion. Each test plants captures and history_sync rows, calls ArchiveSync
 * directly or inside a transaction, and checks the failure name and the stored rows. Two outcomes
 * are kept apart throughout: a false or empty result means that the archive has no matching row,
 * while a refusal is thrown. Repeated calls are compared byte for byte to show that a handled
 * decision changes nothing more.
 */
#include "ArchiveFixture.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using Status = SyncPrivacyReceipt::Status;

const ArchiveSync::IsVisible kAllVisible = [](const CaptureResult&) { return true; };

// An archived capture of the account, included in sync: its row's origin is the selection's.
CaptureResult archived(int n)
{
    return capture(n, std::nullopt);
}

// The tombstone of a capture kept here after its record was deleted in the account.
HistorySyncLink keptLink(int n, const QUuid& account = kHistoryAccount)
{
    // The link and the receipt below are built from the same account, record, 3 and 50, so both
    // describe one deletion. The marker's id differs by capture: number 2 gets uuid(8002).
    HistorySyncLink link = HistorySync::linkDigests(deleted(n, 3, dictationOf(archived(n)), 50), account);
    link.privacyMarker
        = PrivacyMarker { uuid(8000 + n), SyncPrivacyReceipt { account, uuid(n), Status::deleted, 3, 50.0 }, true };
    return link;
}

class ArchiveSyncOperationsTest : public ArchiveFixture {
protected:
    // Stores the captures first and then their rows, leaving each number with both a capture and a
    // kept marker, the pair that a listing needs.
    void keep(std::initializer_list<int> numbers)
    {
        std::vector<CaptureResult> rows;
        for (int n : numbers)
            rows.push_back(archived(n));
        store(rows);
        for (int n : numbers)
            putSyncRow(uuid(n), selectedOrigin(), keptLink(n));
    }

    // Returns one page as bare ids in the order listed; no cursor means from the start.
    std::vector<QUuid> pageIDs(std::optional<QString> cursor, int limit)
    {
        auto page = ArchiveSync::keptCopiesPage(archive, kHistoryAccount, std::move(cursor), limit);
        std::vector<QUuid> ids;
        for (const KeptCopy& copy : test::waitFor(page))
            ids.push_back(copy.recordID);
        return ids;
    }
};

TEST_F(ArchiveSyncOperationsTest, KeptCopyPagesContinueAfterTheirCursor)
{
    // Four copies are kept, then rows 3 and 4 are overwritten so that they no longer qualify.
    // Their captures stay, so only the rows can be what leaves them out.
    keep({ 1, 2, 3, 4 });
    // A row of another account, and one whose marker does not say kept, are not listed.
    putSyncRow(uuid(3), selectedOrigin(uuid(77)), keptLink(3, uuid(77)));
    HistorySyncLink notKept = keptLink(4);
    notKept.privacyMarker->keptLocalCopy.reset();
    putSyncRow(uuid(4), selectedOrigin(), notKept);

    EXPECT_EQ(pageIDs(std::nullopt, 49), (std::vector { uuid(1), uuid(2) }));
    EXPECT_EQ(pageIDs(std::nullopt, 1), (std::vector { uuid(1) }));
    // The cursor names the last copy already seen and is itself excluded: after 1 comes 2, and
    // after 2 the page is empty.
    EXPECT_EQ(pageIDs(QStringLiteral("archive:") + uuidString(uuid(1)), 49), (std::vector { uuid(2) }));
    EXPECT_TRUE(pageIDs(QStringLiteral("archive:") + uuidString(uuid(2)), 49).empty());
    // These are the values just outside the accepted limits, as 1 and 49 both work above.
    for (int limit : { 0, 50 }) {
        EXPECT_EQ(archiveFailureOf([&] { pageIDs(std::nullopt, limit); }), "sync.invalidAction") << limit;
    }

    // Its parent folder does not exist either. Listing has to give an empty page without creating
    // the file.
    ImportedHistory missing(m_temp.file(QStringLiteral("none/imported-history.sqlite")));
    auto empty = ArchiveSync::keptCopiesPage(missing, kHistoryAccount, std::nullopt, 10);
    EXPECT_TRUE(test::waitFor(empty).empty());
    EXPECT_FALSE(QFile::exists(missing.file()));
}

// Removal deletes the capture but leaves the sync row, so the archive still knows the record and
// that it was taken off here.
TEST_F(ArchiveSyncOperationsTest, RemovingAKeptCopyTakesItOffAndKeepsItsRow)
{
    keep({ 1 });
    // Reviewing for the wrong account gives an empty result, whereas removing for the wrong
    // account throws.
    const auto copy = inTransaction(
        false, [](SQLite::Database& db) { return ArchiveSync::reviewKeptCopy(db, uuid(1), kHistoryAccount); });
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->source, KeptCopy::Source::archive);
    EXPECT_FALSE(
        inTransaction(false, [](SQLite::Database& db) { return ArchiveSync::reviewKeptCopy(db, uuid(1), uuid(77)); }));

    // The same copy labelled as coming from the recent history; the archive must not remove its
    // own capture on the strength of that label.
    KeptCopy ofHistory = *copy;
    ofHistory.source = KeptCopy::Source::history;
    const auto removal = [&](KeptCopy c, QUuid account) {
        return archiveFailureOf([&] {
            auto task = ArchiveSync::removeKeptCopy(archive, std::move(c), account);
            test::waitFor(task);
        });
    };
    // Both refused removals run before the accepted one, while the capture is still there to be
    // lost.
    EXPECT_EQ(removal(ofHistory, kHistoryAccount), "sync.missing");
    EXPECT_EQ(removal(*copy, uuid(77)), "sync.wrongAccount");
    EXPECT_EQ(removal(*copy, kHistoryAccount), "none");
    EXPECT_EQ(rowBytes("history", uuid(1)), "");
    const auto row = inTransaction(false, [](SQLite::Database& db) { return ArchiveSync::loadMetadata(db, uuid(1)); });
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->removed);
    EXPECT_TRUE(row->link->removedFromDevice);
}

// Records and enrolment are given separately, so a test can hold a record that is not enrolled
// here.
SyncDeviceState enrolledState(std::vector<SyncRecord> records, std::initializer_list<int> enrolled)
{
    SyncDeviceState state = historyState(std::move(records));
    for (int n : enrolled)
        state.history.enrolled.insert(uuid(n));
    return state;
}

TEST_F(ArchiveSyncOperationsTest, SingleRecordOperationsGuardTheArchivedRecord)
{
    // Row 1 belongs to the test account and row 2 to another. Both are enrolled in the shared
    // state, so the refusal of record 2 comes from its account and not from enrolment.
    store({ archived(1), archived(2) });
    putSyncRow(uuid(1), selectedOrigin(), syncedLink(archived(1)));
    putSyncRow(uuid(2), selectedOrigin(uuid(77)), syncedLink(archived(2), 1, uuid(77)));
    const SyncRecord record = syncedRecord(archived(1));
    // Drops the review itself and reports only how it failed, so "none" does not say whether a row
    // was found.
    const auto review = [&](const SyncRecord& r, const SyncDeviceState& state, std::set<QUuid> recent) {
        return archiveFailureOf([&] {
            inTransaction(false, [&](SQLite::Database& db) { ArchiveSync::reviewCapture(db, r, state, recent); });
        });
    };
    const SyncDeviceState state = enrolledState({ record }, { 1, 2 });
    EXPECT_EQ(review(record, state, { uuid(1) }), "sync.conflictPending") << "also in the recent history";
    EXPECT_EQ(review(record, enrolledState({ record }, {}), {}), "sync.conflictPending") << "not enrolled";
    EXPECT_EQ(review(syncedRecord(archived(2)), state, {}), "sync.wrongAccount");
    EXPECT_EQ(review(record, state, {}), "none");
    // Record 5 has no row, which gives an empty result and not a failure.
    EXPECT_FALSE(inTransaction(false,
        [&](SQLite::Database& db) { return ArchiveSync::reviewCapture(db, syncedRecord(archived(5)), state, {}); }));

    const SyncRemoteAdoption adoption { uuid(700), uuid(5), SyncValue::Kind::dictation, 1,
        QString(64, QLatin1Char('a')), true, {}, {}, {}, {} };
    // Row 1 is the bystander: an adoption for record 5 must leave its bytes alone.
    const std::string before = rowBytes("history_sync", uuid(1));
    EXPECT_FALSE(inTransaction(true, [&](SQLite::Database& db) {
        return ArchiveSync::applyRemoteRecord(db, adoption, state, {}, kAllVisible);
    })) << "no row: the store turns to its recent history";
    EXPECT_EQ(rowBytes("history_sync", uuid(1)), before);
}

// A pass is bounded, so a large backlog needs several calls. The counts below depend on that
// bound, on the conflict being skipped and on the vanished row staying uncounted.
TEST_F(ArchiveSyncOperationsTest, AnApplyPassChangesSixtyFourInIdOrderAndMarksVanishedRows)
{
    std::vector<CaptureResult> rows;
    std::vector<SyncRecord> records;
    for (int n = 1; n <= 70; ++n) {
        rows.push_back(archived(n));
        // The account's record has new text while the row's link is built from the unchanged
        // capture, so there is a remote edit to bring in and no local one against it.
        CaptureResult edited = archived(n);
        edited.text = QStringLiteral("edited elsewhere %1").arg(n);
        records.push_back(syncedRecord(edited, 2));
    }
    store(rows);
    for (int n = 1; n <= 70; ++n)
        putSyncRow(uuid(n), selectedOrigin(), syncedLink(archived(n)));
    // A row whose capture and link are both gone, and one also in the recent history.
    putSyncRow(uuid(90), selectedOrigin(), std::nullopt);
    records.push_back(syncedRecord(archived(90), 1));
    // Passes a copy, as the loop below still reads records.
    SyncDeviceState state = historyState(records);
    for (const SyncRecord& record : records)
        state.history.enrolled.insert(record.id);

    auto first = ArchiveSync::applyHistoryRecords(archive, state, { uuid(3) }, kAllVisible);
    const LibrarySyncOutcome outcome = test::waitFor(first);
    // Of rows 1 to 70, number 3 is a conflict and uses up none of the 64 places, so the pass
    // reaches 65: 65 rows less one.
    EXPECT_EQ(outcome.changed, 64);
    EXPECT_EQ(outcome.conflicts, idsOf({ 3 }));
    // Loads the capture without its link; history[0] needs the capture to exist.
    const auto textOfRow = [&](int n) {
        return inTransaction(false, [n](SQLite::Database& db) {
            return ArchiveSync::loadCapture(db, uuid(n), std::nullopt).history[0].text.toString();
        });
    };
    EXPECT_EQ(textOfRow(65), QStringLiteral("edited elsewhere 65")) << "the 64 lowest ids but the conflict";
    EXPECT_EQ(textOfRow(66), QStringLiteral("text 66"));
    EXPECT_EQ(textOfRow(3), QStringLiteral("text 3"));

    auto second = ArchiveSync::applyHistoryRecords(archive, state, { uuid(3) }, kAllVisible);
    // 69 rows can change and 64 already have, which leaves 66 to 70. The rows done before are not
    // counted again, though the state passed in is the same.
    EXPECT_EQ(test::waitFor(second).changed, 5);
    const auto vanished
        = inTransaction(false, [](SQLite::Database& db) { return ArchiveSync::loadMetadata(db, uuid(90)); });
    EXPECT_TRUE(vanished->removed) << "marked, not counted";

    // With the history scope off the pass is refused outright; it does not return an outcome with
    // no changes.
    SyncDeviceState off = state;
    off.enabledScopes.erase(SyncScope::history);
    EXPECT_EQ(archiveFailureOf([&] {
        auto task = ArchiveSync::applyHistoryRecords(archive, off, {}, kAllVisible);
        test::waitFor(task);
    }),
        "sync.disabled");
}

// The state holding `record`, enrolled here, and the user's adoption of it, chosen over what
// the archive held then.
struct Adopted {
    SyncDeviceState state;
    SyncRemoteAdoption adoption;
};

// Adds helpers for applying a user's decision to record 1. Rows must be planted before adopted()
// is called, because it fingerprints what the archive holds at that moment.
class ArchiveSyncDecisionsTest : public ArchiveSyncOperationsTest {
protected:
    Adopted adopted(const SyncRecord& record, std::optional<bool> permitsDownload)
    {
        const SyncDeviceState state = enrolledState({ record }, { 1 });
        // The qualifier is needed: the new variable has the same name as the function and already
        // hides it in its own initializer.
        SyncRemoteAdoption adoption = synctest::adoption(1, record.revision, SyncValue::Kind::dictation);
        adoption.permitsDeviceDownload = permitsDownload;
        // Only a live record is reviewed for its fingerprint, and that review needs a sync row,
        // since its result is dereferenced unchecked.
        if (!record.isPurged()) {
            adoption.nativeFingerprint = inTransaction(false, [&](SQLite::Database& db) {
                return ArchiveSync::reviewCapture(db, record, state, {})->fingerprint;
            });
        }
        // The review used the state without the decision; the returned state has it added, as
        // applying expects.
        return { adopting(state, adoption), adoption };
    }

    // Gives the failure name, or "none" when the call returned. The inner check also requires
    // true, meaning the archive took the record as its own; it is skipped when the call throws.
    std::string applied(const Adopted& a)
    {
        return archiveFailureOf([&] {
            EXPECT_TRUE(inTransaction(true, [&](SQLite::Database& db) {
                return ArchiveSync::applyRemoteRecord(db, a.adoption, a.state, {}, kAllVisible);
            }));
        });
    }

    // The row must exist, as the result is dereferenced without a check.
    ArchiveSync::Metadata row(int n)
    {
        return *inTransaction(false, [n](SQLite::Database& db) { return ArchiveSync::loadMetadata(db, uuid(n)); });
    }

    // A capture taken off this device: its row stays, marked removed, and its link says so.
    void putRemovedRow()
    {
        // Sets the mark in both places, the link and the column, and stores no capture.
        HistorySyncLink gone = syncedLink(archived(1));
        gone.removedFromDevice = true;
        putSyncRow(uuid(1), selectedOrigin(), gone, true);
    }
};

TEST_F(ArchiveSyncDecisionsTest, ARemovedCaptureComesBackOnlyAsAPermittedDownload)
{
    const SyncRecord record = dictationRecord(1, 2, remoteDictation(QStringLiteral("from the account"), 20));
    putRemovedRow();
    const std::string before = rowBytes("history_sync", uuid(1));
    // An unset permission counts as a refusal just like false, and a refused attempt leaves the
    // row's bytes unchanged and no capture behind.
    for (const std::optional<bool> permits : { std::optional<bool>(), std::optional<bool>(false) }) {
        EXPECT_EQ(applied(adopted(record, permits)), "sync.disabled");
        EXPECT_EQ(rowBytes("history_sync", uuid(1)), before);
        EXPECT_EQ(rowBytes("history", uuid(1)), "");
    }

    const Adopted download = adopted(record, true);
    EXPECT_EQ(applied(download), "none");
    // Coming back clears both removal marks, and the link records which decision did it.
    const ArchiveSync::Metadata back = row(1);
    EXPECT_FALSE(back.removed) << "downloaded again";
    EXPECT_FALSE(back.link->removedFromDevice);
    EXPECT_EQ(back.link->appliedDecisionID, download.adoption.id);
    const LibraryData value
        = inTransaction(false, [](SQLite::Database& db) { return ArchiveSync::loadCapture(db, uuid(1), std::nullopt); });
    ASSERT_EQ(value.history.size(), 1u);
    EXPECT_EQ(value.history.front().text, QStringLiteral("from the account"));
    // Joins the sync row and the capture, so a change to either one shows when the same decision
    // is applied again.
    const std::string once = rowBytes("history_sync", uuid(1)) + rowBytes("history", uuid(1));
    EXPECT_EQ(applied(download), "none") << "handled, nothing more to change";
    EXPECT_EQ(rowBytes("history_sync", uuid(1)) + rowBytes("history", uuid(1)), once);
}

TEST_F(ArchiveSyncDecisionsTest, APurgedRecordIsHandledOverARemovedRowWithoutADownload)
{
    putRemovedRow();
    const std::string before = rowBytes("history_sync", uuid(1));
    // The unset permission that stops a live record is accepted here, because a purge brings no
    // content back to the device.
    EXPECT_EQ(applied(adopted(purged(1, 2, SyncValue::Kind::dictation), std::nullopt)), "none");
    // Nothing of this account's is here to purge: the row stays as it was, still removed.
    EXPECT_EQ(rowBytes("history_sync", uuid(1)), before);
    EXPECT_TRUE(row(1).removed);
    EXPECT_EQ(rowBytes("history", uuid(1)), "");
}

// Without a choice the deletion removes the capture; with keepOnDevice the capture stays and
// becomes a kept copy. Both start from the same synced row through reset().
TEST_F(ArchiveSyncDecisionsTest, APrivacyDeletionRemovesTheArchivedCaptureOrKeepsItAsChosen)
{
    using Choice = SyncPrivacyLocalChoice;
    const SyncRecord record = syncedRecord(archived(1), 2);
    const SyncPrivacyReceipt receipt { kHistoryAccount, uuid(1), Status::deleted, 3, 50.0 };
    const SyncDeviceState state = deleting(enrolledState({ record }, { 1 }), dictationDeletion(1, 2, receipt));
    // Refers into state, which is const and outlives each use.
    const SyncPrivacyDeletion& deletion = state.privacyDeletions.at(uuid(1));
    // An empty resolution means that the user made no choice; recent is filled only to provoke the
    // conflict.
    const auto apply = [&](std::optional<SyncPrivacyLocalResolution> resolution, std::set<QUuid> recent = {}) {
        return archiveFailureOf([&] {
            EXPECT_TRUE(inTransaction(true, [&](SQLite::Database& db) {
                return ArchiveSync::applyPrivacyDeletion(db, deletion, state, recent, resolution);
            }));
        });
    };
    // Needed between the two halves, since the first ends with the capture gone and its link in
    // the deleted state.
    const auto reset = [&] {
        store({ archived(1) });
        putSyncRow(uuid(1), selectedOrigin(), syncedLink(archived(1), 2));
    };

    reset();
    // The conflict is tried first, while there is a capture to lose, and the next check shows that
    // it was not touched.
    EXPECT_EQ(apply(std::nullopt, { uuid(1) }), "sync.conflictPending") << "also in the recent history";
    EXPECT_NE(rowBytes("history", uuid(1)), "");
    EXPECT_EQ(apply(std::nullopt), "none");
    EXPECT_EQ(rowBytes("history", uuid(1)), "") << "the deletion's receipt takes the capture";
    EXPECT_EQ(row(1).link->state, HistorySyncLink::State::deleted);
    // The marker carries the deletion's id, which ties the row to the request that was carried
    // out.
    EXPECT_EQ(row(1).link->privacyMarker->requestID, deletion.id);
    const std::string once = rowBytes("history_sync", uuid(1));
    EXPECT_EQ(apply(std::nullopt), "none");
    EXPECT_EQ(rowBytes("history_sync", uuid(1)), once) << "done before";

    reset();
    // A choice carries the review it was based on, so the review is taken after reset(), from the
    // capture it will decide about.
    const SyncLocalReview seen = *inTransaction(
        false, [&](SQLite::Database& db) { return ArchiveSync::reviewCapture(db, record, state, {}); });
    EXPECT_EQ(apply(SyncPrivacyLocalResolution { seen, Choice::keepOnDevice }), "none");
    EXPECT_NE(rowBytes("history", uuid(1)), "") << "kept on this device";
    // The kept capture now shows up in the same listing that keptLink feeds in the paging test, so
    // applying the choice writes a marker the listing accepts.
    EXPECT_EQ(pageIDs(std::nullopt, 49), (std::vector { uuid(1) }));

    EXPECT_FALSE(inTransaction(true, [&](SQLite::Database& db) {
        const SyncPrivacyDeletion other = dictationDeletion(5, 2, receipt);
        return ArchiveSync::applyPrivacyDeletion(db, other, state, {}, std::nullopt);
    })) << "no row: the store turns to its recent history";
}

} // namespace
