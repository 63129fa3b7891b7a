/*
 * Feeds replica records to the pass that brings the recent history up to date and checks the
 * captures, links, change count and conflicts it leaves. A table of small libraries, each aimed at
 * one rule, runs through a single parameterised test. The separate tests below it cover what one
 * record can't show: the limit of 64 changes a call, the sort order, and which failure wins when
 * several are present. Several compare the whole library with a copy taken before the call, so a
 * field changed by accident also fails. The last test turns to the archive pass and the keep test
 * handed to it.
 */
#include "sync/links/HistoryRecordsApply.h"
#include "HistoryFixtures.h"
#include "sync/links/HistoryLinkChecks.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using HistorySync::applyRecentRecords;

namespace {

// The 2 is the creation date: the row that replaces an unchanged capture expects createdAt 2 from
// this value. It is kept small so that the retention row can date it out.
const SyncValue kRemote = remoteDictation(QStringLiteral("remote"), 2);

HistoryVisibility showsAll()
{
    return { {}, {}, 10 };
}

// The capture the pass makes for a remote dictation with nothing local.
CaptureResult createdFrom(int id, const SyncValue& value)
{
    // std::get throws when the payload holds another kind, so this helper is for dictation values
    // alone.
    const auto& d = std::get<SyncValue::Dictation>(value.payload());
    CaptureResult out;
    out.id = uuid(id);
    out.text = d.text;
    out.createdAt = d.createdAt;
    if (d.originalText)
        out.originalText = *d.originalText;
    // The library is compared whole, so the state "synced" and the remote origin count as much as
    // the text. A capture the pass merely renews gets the state too but keeps the origin it had,
    // as `renewed` below shows.
    out.cleanupState = QStringLiteral("synced");
    out.localSyncOrigin = originOf(kHistoryAccount, CaptureSyncOrigin::Source::remote);
    return out;
}

// Takes its capture by value, so the caller's stays as it was. Only the text changes: the
// identifier still finds the link, while the content no longer agrees with the digest that link
// recorded, which is how a local edit looks to the pass.
CaptureResult edited(CaptureResult c, const QString& text = QStringLiteral("edited here"))
{
    c.text = text;
    return c;
}

// Works on its own copy, so a row can derive a variant of a shared link inside its initialiser
// without touching the links of other rows.
HistorySyncLink with(HistorySyncLink link, const std::function<void(HistorySyncLink&)>& change)
{
    change(link);
    return link;
}

// Builds the library without checking it. Captures keep the order given, and repeated identifiers
// are let through, which the refusal test relies on for its damaged library.
LibraryData libraryOf(std::vector<CaptureResult> captures, std::map<QUuid, HistorySyncLink> links = {})
{
    LibraryData library;
    library.history = SharedList<CaptureResult>(std::move(captures));
    library.localHistorySyncLinks = std::move(links);
    return library;
}

// One line of the table. An empty `after` means the library must come out exactly as it went in,
// as in the conflict and skip rows. `conflict` stands for capture 1 alone, since the table expects
// no other identifier in conflict. The defaulted members come last so that rows which don't need
// them can leave them out.
struct ApplyRow {
    const char* name;
    SyncDeviceState state;
    LibraryData before;
    // Applied to a copy of `before`: what the library holds after the call.
    std::function<void(LibraryData&)> after;
    int changed;
    bool conflict;
    HistoryVisibility visibility = showsAll();
    sync::UuidSet archived = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ApplyRow. Without it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const ApplyRow& row, std::ostream* out)
{
    *out << row.name;
}

class HistoryApplyTable : public ::testing::TestWithParam<ApplyRow> { };

TEST_P(HistoryApplyTable, TheFirstDecidingRuleGivesCaptureLinkCountAndConflict)
{
    const ApplyRow& row = GetParam();
    LibraryData library = row.before;
    // Candidate 2 has no record in any row, so each row also shows that a candidate unknown to the
    // replica adds neither a change nor a conflict.
    const LibrarySyncOutcome outcome
        = applyRecentRecords(library, row.state, idsOf({ 1, 2 }), row.archived, row.visibility);
    LibraryData expected = row.before;
    // Calling an empty std::function throws std::bad_function_call, so rows that expect no change
    // must skip the call.
    if (row.after)
        row.after(expected);
    EXPECT_EQ(library, expected);
    EXPECT_EQ(outcome.changed, row.changed);
    EXPECT_EQ(outcome.conflicts, row.conflict ? idsOf({ 1 }) : sync::UuidSet {});
    // The result is not read, so this can fail a row only by throwing.
    HistorySync::validateLinks(library);

    // The same replica again changes nothing and reports the same conflicts.
    const LibraryData once = library;
    // For a created capture the first call gives 1 and this one 0, because the link now matches
    // the record. A conflict writes nothing, so the pass meets the same situation and must report
    // it again.
    const LibrarySyncOutcome again
        = applyRecentRecords(library, row.state, idsOf({ 1, 2 }), row.archived, row.visibility);
    EXPECT_EQ(library, once);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(again.conflicts, outcome.conflicts);
}

std::vector<ApplyRow> applyRows()
{
    // The rows vary this one capture. `synced` is its link as of the last agreed value, and the
    // records at revision 2 are what has arrived since. Whether the capture still agrees with the
    // link decides between taking the record over and reporting a conflict.
    const CaptureResult local = capture(1);
    const HistorySyncLink synced = syncedLink(local);
    const SyncRecord remoteAt2 = dictationRecord(1, 2, kRemote);
    const SyncRecord localAt1 = syncedRecord(local, 1);
    const SyncRecord deletedAt2 = deleted(1, 2, dictationOf(local));
    const SyncRecord purgedAt2 = purged(1, 2, SyncValue::Kind::dictation);
    const auto linkFor = [](const SyncRecord& record) { return HistorySync::linkDigests(record, kHistoryAccount); };
    // Makes an `after` step: the history becomes exactly the given list, and the record's link is
    // the one computed from that record, with the removed flag as asked. The inner lambda captures
    // copies because it runs long after these arguments and the locals of applyRows are gone.
    const auto only = [](std::vector<CaptureResult> history, const SyncRecord& record, bool removed = false) {
        return [history, record, removed](LibraryData& l) {
            l.history = SharedList<CaptureResult>(history);
            HistorySyncLink link = HistorySync::linkDigests(record, kHistoryAccount);
            link.removedFromDevice = removed;
            l.localHistorySyncLinks[record.id] = link;
        };
    };
    // A replaced capture takes text, date and cleanup state from the record and keeps the rest of
    // `local`, including its origin. Building it with createdFrom would wrongly expect a remote
    // origin.
    CaptureResult renewed = local;
    renewed.text = QStringLiteral("remote");
    renewed.createdAt = 2;
    renewed.cleanupState = QStringLiteral("synced");
    // A capture picked from the history is linked only once its identifier is enrolled. The same
    // capture and record are used with and without the enrolment: without it a conflict and 0
    // changes, with it a link and 1 change.
    CaptureResult chosen = local;
    chosen.localSyncOrigin = originOf(kHistoryAccount, CaptureSyncOrigin::Source::selectedHistory);
    SyncDeviceState enrolled = historyState({ localAt1 });
    enrolled.history.enrolled.insert(uuid(1));
    // The text equals the record's value here, so the unfinished cleanup is what turns a plain
    // linking into a conflict.
    CaptureResult pendingCleanup = local;
    pendingCleanup.cleanupState = QStringLiteral("pending");
    // Built from a deletion at revision 1, so the active record at revision 2 is newer and brings
    // the dictation back. A missing capture under an active link is treated differently: it counts
    // as removed from this device and is not created again.
    const HistorySyncLink tombstone = linkFor(deleted(1, 1, dictationOf(local)));
    const PrivacyMarker marker = deletedMarker(1, 2);
    // A deletion link that also carries a privacy marker while the capture is still here. Against
    // the purge at revision 3 this gives a conflict, unlike an ordinary link, whose capture the
    // purge removes even when edited.
    const HistorySyncLink markedTombstone
        = with(linkFor(deleted(1, 2, dictationOf(local), 50)), [&](HistorySyncLink& k) { k.privacyMarker = marker; });
    // Differs from `markedTombstone` in one flag, and the same purge is then skipped without a
    // conflict. The arrow needs a marker to be present, so this has to start from the marked link.
    const HistorySyncLink kept
        = with(markedTombstone, [](HistorySyncLink& k) { k.privacyMarker->keptLocalCopy = true; });
    SyncDeviceState withPending = historyState({ remoteAt2 });
    withPending.replica.pending.insert_or_assign(uuid(1),
        SyncMutation { uuid(501), kAccount, uuid(1), SyncValue::Kind::dictation, 2,
            SyncMutation::Put { dictationOf(edited(local)) }, {} });
    // Its row holds an unedited capture with its link, which the second row of the table replaces
    // for the same record. The conflict therefore comes from this replica entry and not from the
    // library.
    SyncDeviceState withConflict = historyState({ remoteAt2 });
    withConflict.replica.conflicts.insert_or_assign(uuid(1),
        SyncMutation { uuid(601), kAccount, uuid(1), SyncValue::Kind::dictation, 1,
            SyncMutation::Put { dictationOf(edited(local)) }, {} });
    HistoryVisibility deleteAll = showsAll();
    deleteAll.privacy.deleteAll = true;
    // The clock stands at 8 * 86,400 = 691,200 seconds and seven days are 604,800, so the limit
    // lies at 86,400. The remote dictation dated 2 is before it and gets a link marked as removed
    // instead of a capture.
    HistoryVisibility sevenDays = showsAll();
    sevenDays.privacy.retention = HistoryRetention::sevenDays;
    sevenDays.now = 8 * 86'400;

    return {
        { "active, nothing here: created and linked", historyState({ remoteAt2 }), {},
            only({ createdFrom(1, kRemote) }, remoteAt2), 1, false },
        { "active, capture unchanged since its link, value changed: replaced", historyState({ remoteAt2 }),
            libraryOf({ local }, { { uuid(1), synced } }), only({ renewed }, remoteAt2), 1, false },
        { "active, capture edited here, value changed: conflict", historyState({ remoteAt2 }),
            libraryOf({ edited(local) }, { { uuid(1), synced } }), {}, 0, true },
        { "active, capture equal to the value, no link: only linked", historyState({ localAt1 }), libraryOf({ local }),
            only({ local }, localAt1), 1, false },
        { "active, capture edited to the value, sendEdit set: renewed without marks",
            historyState({ dictationRecord(1, 2, dictationOf(edited(local))) }),
            libraryOf({ edited(local) }, { { uuid(1), with(synced, [](HistorySyncLink& k) { k.sendEdit = true; }) } }),
            only({ edited(local) }, dictationRecord(1, 2, dictationOf(edited(local)))), 1, false },
        { "active, link active, capture gone: link removed from the device", historyState({ remoteAt2 }),
            libraryOf({}, { { uuid(1), synced } }),
            [&](LibraryData& l) { l.localHistorySyncLinks[uuid(1)].removedFromDevice = true; }, 1, false },
        { "active, link deleted, capture gone: restored", historyState({ remoteAt2 }),
            libraryOf({}, { { uuid(1), tombstone } }), only({ createdFrom(1, kRemote) }, remoteAt2), 1, false },
        { "active under delete-all privacy: linked as removed, not created", historyState({ remoteAt2 }), {},
            only({}, remoteAt2, true), 1, false, deleteAll },
        { "active, dated out of the retention: linked as removed, not created", historyState({ remoteAt2 }), {},
            only({}, remoteAt2, true), 1, false, sevenDays },
        { "active with blank text: conflict",
            historyState({ dictationRecord(1, 2, remoteDictation(QStringLiteral(" \n "), 2)) }), {}, {}, 0, true },
        { "active with a NUL in its text: conflict",
            historyState({ dictationRecord(1, 2, remoteDictation(textWithNul(), 2)) }), {}, {}, 0, true },
        { "deleted, capture unchanged since its link: removed", historyState({ deletedAt2 }),
            libraryOf({ local }, { { uuid(1), synced } }), only({}, deletedAt2), 1, false },
        { "deleted, capture edited here: conflict", historyState({ deletedAt2 }),
            libraryOf({ edited(local) }, { { uuid(1), synced } }), {}, 0, true },
        { "deleted, capture never linked: conflict", historyState({ deletedAt2 }), libraryOf({ local }), {}, 0, true },
        { "deleted, link already the baseline: nothing", historyState({ deletedAt2 }),
            libraryOf({}, { { uuid(1), linkFor(deletedAt2) } }), {}, 0, false },
        { "purged, capture edited here: removed all the same", historyState({ purgedAt2 }),
            libraryOf({ edited(local) }, { { uuid(1), synced } }), only({}, purgedAt2, true), 1, false },
        { "purged, capture already gone", historyState({ purgedAt2 }), libraryOf({}, { { uuid(1), synced } }),
            only({}, purgedAt2, true), 1, false },
        { "purged, nothing here", historyState({ purgedAt2 }), {}, {}, 0, false },
        { "purged, marked link and capture here: conflict", historyState({ purged(1, 3, SyncValue::Kind::dictation) }),
            libraryOf({ local }, { { uuid(1), markedTombstone } }), {}, 0, true },
        { "a kept local copy: skipped", historyState({ purged(1, 3, SyncValue::Kind::dictation) }),
            libraryOf({ local }, { { uuid(1), kept } }), {}, 0, false },
        { "a link of another account: skipped", historyState({ remoteAt2 }),
            libraryOf({}, { { uuid(1), syncedLink(local, 1, uuid(5)) } }), {}, 0, false },
        { "a capture of another account: skipped", historyState({ remoteAt2 }),
            libraryOf({ capture(1, originOf(uuid(5))) }), {}, 0, false },
        { "a capture without origin: conflict", historyState({ remoteAt2 }), libraryOf({ capture(1, std::nullopt) }),
            {}, 0, true },
        { "chosen from the history, not enrolled: conflict", historyState({ localAt1 }), libraryOf({ chosen }), {}, 0,
            true },
        { "chosen from the history and enrolled: linked", enrolled, libraryOf({ chosen }), only({ chosen }, localAt1),
            1, false },
        { "cleanup still pending: conflict", historyState({ localAt1 }), libraryOf({ pendingCleanup }), {}, 0, true },
        { "an edit still pending in the replica: conflict", withPending,
            libraryOf({ edited(local) }, { { uuid(1), synced } }), {}, 0, true },
        { "a conflict entry in the replica: conflict", withConflict, libraryOf({ local }, { { uuid(1), synced } }), {},
            0, true },
        { "an adoption recorded: conflict",
            adopting(historyState({ remoteAt2 }), adoption(1, 2, SyncValue::Kind::dictation)),
            libraryOf({ local }, { { uuid(1), synced } }), {}, 0, true },
        { "a privacy deletion under way: conflict", deleting(historyState({ remoteAt2 }), dictationDeletion(1, 2)),
            libraryOf({ local }, { { uuid(1), synced } }), {}, 0, true },
        { "held by the archive: conflict", historyState({ remoteAt2 }), {}, {}, 0, true, showsAll(), idsOf({ 1 }) },
        { "a link removed from the device: skipped", historyState({ remoteAt2 }),
            libraryOf({}, { { uuid(1), with(synced, [](HistorySyncLink& k) { k.removedFromDevice = true; }) } }), {}, 0,
            false },
        { "not a dictation: skipped", historyState({ active(1, 2, kA) }), {}, {}, 0, false },
        { "not a candidate: skipped", historyState({ dictationRecord(3, 2, kRemote) }), {}, {}, 0, false },
    };
}

// No name generator is passed, so the tests are numbered by position, and the row's text appears
// through PrintTo.
INSTANTIATE_TEST_SUITE_P(Records, HistoryApplyTable, ::testing::ValuesIn(applyRows()));

TEST(HistoryRecordsApplyTest, SeventyNewDictationsComeSixtyFourAtATimeByIdentifierText)
{
    std::vector<SyncRecord> records;
    sync::UuidSet candidates;
    for (int i = 1; i <= 70; ++i) {
        // The dates cycle through 99, 98 and 100, so many captures share one and the identifier
        // has to settle their order.
        records.push_back(dictationRecord(i, 1, remoteDictation(QStringLiteral("remote %1").arg(i), 100 - i % 3)));
        candidates.insert(uuid(i));
    }
    const SyncDeviceState state = historyState(records);
    LibraryData library;
    const LibrarySyncOutcome first = applyRecentRecords(library, state, candidates, {}, showsAll());
    // One call makes at most 64 changes. The candidates left over are not conflicts; they wait for
    // the next call.
    EXPECT_EQ(first.changed, 64);
    ASSERT_EQ(library.history.size(), 64u);
    // The changes are dealt out by identifier and not by date. Number 66 has the newest date, 100,
    // and still has to wait, so 65 is the first one without a link.
    EXPECT_FALSE(library.localHistorySyncLinks.contains(uuid(65)));
    // Captures the library by reference, so the second use sees the list after it has grown.
    // Starting at 1 keeps `i - 1` in range and lets an empty list pass.
    const auto expectNewestFirst = [&] {
        for (std::size_t i = 1; i < library.history.size(); ++i) {
            const CaptureResult& a = library.history[i - 1];
            const CaptureResult& b = library.history[i];
            EXPECT_TRUE(a.createdAt > b.createdAt || (a.createdAt == b.createdAt && sync::UuidOrder {}(a.id, b.id)))
                << i;
        }
    };
    expectNewestFirst();
    // The last six go in among the first 64, each at its date's place.
    const LibrarySyncOutcome second = applyRecentRecords(library, state, candidates, {}, showsAll());
    // Left over are 65 and 68 dated 98, 67 and 70 dated 99, and 66 and 69 dated 100. Each date
    // already has captures, so appending the six at either end would break the order checked next.
    EXPECT_EQ(second.changed, 6);
    EXPECT_EQ(library.history.size(), 70u);
    expectNewestFirst();
    EXPECT_EQ(applyRecentRecords(library, state, candidates, {}, showsAll()).changed, 0);
}

TEST(HistoryRecordsApplyTest, ARemoteDateChangeMovesTheCaptureToItsNewPlace)
{
    std::vector<CaptureResult> captures;
    std::map<QUuid, HistorySyncLink> links;
    std::vector<SyncRecord> records;
    // Counts down so that the list starts newest first, as the pass keeps it. The records follow
    // the same order, which puts the record of capture 2 at index 3.
    for (int i = 5; i >= 1; --i) {
        captures.push_back(capture(i));
        links.emplace(uuid(i), syncedLink(capture(i)));
        records.push_back(syncedRecord(capture(i)));
    }
    CaptureResult moved = capture(2);
    moved.createdAt = 4;
    // The record is given revision 2 along with the new date. A different value under the revision
    // its link already has would be refused as inconsistent instead of applied.
    records[3] = syncedRecord(moved, 2);
    LibraryData library = libraryOf(captures, links);
    const LibrarySyncOutcome outcome
        = applyRecentRecords(library, historyState(records), idsOf({ 1, 2, 3, 4, 5 }), {}, showsAll());
    // The other four records agree with their links, so moving one capture counts as one change,
    // however many places it passes.
    EXPECT_EQ(outcome.changed, 1);
    std::vector<QUuid> order;
    for (const CaptureResult& c : library.history)
        order.push_back(c.id);
    // Equal dates by identifier text: 2 before 4.
    EXPECT_EQ(order, (std::vector { uuid(5), uuid(2), uuid(4), uuid(3), uuid(1) }));
    EXPECT_EQ(library.history[1].createdAt, 4);
}

TEST(HistoryRecordsApplyTest, AFailureLaterInTheCallKeepsNothingOfWhatCameBefore)
{
    const CaptureResult third = capture(3);
    // The link of capture 3 is at revision 5, and each case offers that capture a record the link
    // rules out: revision 3 is older, and revision 5 with another text contradicts it.
    LibraryData library
        = libraryOf({ capture(1), third }, { { uuid(1), syncedLink(capture(1)) }, { uuid(3), syncedLink(third, 5) } });
    struct Case {
        const char* name;
        SyncRecord third;
        SyncFailure failure;
    };
    const std::vector<Case> cases {
        { "older than its link", syncedRecord(third, 3), SyncFailure::outOfOrder },
        { "same revision, another record", dictationRecord(3, 5, kRemote), SyncFailure::inconsistentRevision },
    };
    for (const Case& test : cases) {
        // Record 1 would replace a capture and record 2 would create one. Both come before record
        // 3 by identifier, so there is finished work to discard when the third one fails.
        const SyncDeviceState state
            = historyState({ dictationRecord(1, 2, kRemote), dictationRecord(2, 1, kRemote), test.third });
        const LibraryData before = library;
        try {
            applyRecentRecords(library, state, idsOf({ 1, 2, 3 }), {}, showsAll());
            // Reached only when nothing was thrown; without it a call that wrongly succeeds could
            // go unnoticed.
            ADD_FAILURE() << test.name;
        } catch (const SyncFailureError& e) {
            EXPECT_EQ(e.failure(), test.failure) << test.name;
        }
        // The next case uses the same library, so it also depends on this one having been left
        // whole.
        EXPECT_EQ(library, before) << test.name;
    }
}

TEST(HistoryRecordsApplyTest, RefusesWholeBeforeReadingAnything)
{
    const LibraryData damaged = libraryOf({ capture(1), capture(1) });
    SyncDeviceState corrupt = historyState({});
    // The replica is empty, so the adoption names a record that isn't there. The state is wrong as
    // a whole, and the call fails before it looks at candidates.
    corrupt.remoteAdoptions.insert_or_assign(uuid(1), adoption(1, 2, SyncValue::Kind::dictation));
    const std::vector<std::tuple<const char*, LibraryData, SyncDeviceState, std::string>> cases {
        { "history sync off", {}, stateWith({}, { SyncScope::library }), "sync.disabled" },
        { "two captures with one identifier", damaged, historyState({}), "sync.invalidRecord" },
        { "an adoption of a record the replica lacks", {}, corrupt, "sync.corruptSnapshot" },
    };
    for (const auto& [name, before, state, failure] : cases) {
        // The call gets a copy, so `before` remains as the measure of what must not change.
        LibraryData library = before;
        EXPECT_EQ(failureOf([&] { applyRecentRecords(library, state, idsOf({ 1 }), {}, showsAll()); }), failure)
            << name;
        EXPECT_EQ(library, before) << name;
    }
}

// The links are checked as the records reach them; the failure reported is still the one
// checking every link first, then the state, then the records, would give.
TEST(HistoryRecordsApplyTest, ADamagedLinkIsReportedFirstWhereverThePassMeetsIt)
{
    const CaptureResult first = capture(1);
    // A revision of 0 is what makes the link invalid; the rest comes from an ordinary synced link.
    const HistorySyncLink damaged = with(syncedLink(capture(3)), [](HistorySyncLink& l) { l.revision = 0; });
    // Revision 3 against a link at 5 would by itself end the call as out of order. The cases pair
    // it with a worse fault further on, which must be the one reported.
    const SyncRecord older = syncedRecord(first, 3);
    struct Case {
        const char* name;
        LibraryData before;
        std::vector<SyncRecord> records;
        std::string failure;
    };
    const std::vector<Case> cases {
        { "a link no record reaches", libraryOf({ first }, { { uuid(1), syncedLink(first) }, { uuid(9), damaged } }),
            { syncedRecord(first) }, "sync.corruptSnapshot" },
        { "a link after a record older than its own",
            libraryOf({ first }, { { uuid(1), syncedLink(first, 5) }, { uuid(3), damaged } }),
            { older, dictationRecord(3, 1, kRemote) }, "sync.corruptSnapshot" },
        { "a link with a damaged record in the state", libraryOf({}, { { uuid(3), damaged } }),
            { dictationRecord(2, 0, kRemote), dictationRecord(3, 1, kRemote) }, "sync.corruptSnapshot" },
        { "a damaged record after one older than its link", libraryOf({ first }, { { uuid(1), syncedLink(first, 5) } }),
            { older, dictationRecord(5, 0, kRemote) }, "sync.invalidRevision" },
        { "a link beyond the call's last change", libraryOf({}, { { uuid(99), damaged } }), {},
            "sync.corruptSnapshot" },
    };
    for (const Case& test : cases) {
        std::vector<SyncRecord> records = test.records;
        sync::UuidSet candidates;
        for (const SyncRecord& record : records)
            candidates.insert(record.id);
        // An empty list stands for the long case: 70 new dictations and then 99, whose link is
        // damaged. The call has used up its 64 changes at number 64 and still has to report that
        // link.
        if (records.empty()) {
            for (int i = 1; i <= 70; ++i) {
                records.push_back(dictationRecord(i, 1, kRemote));
                candidates.insert(uuid(i));
            }
            records.push_back(dictationRecord(99, 1, kRemote));
            candidates.insert(uuid(99));
        }
        LibraryData library = test.before;
        EXPECT_EQ(failureOf([&] { applyRecentRecords(library, historyState(records), candidates, {}, showsAll()); }),
            test.failure)
            << test.name;
        EXPECT_EQ(library, test.before) << test.name;
    }
}

TEST(HistoryRecordsApplyTest, AReplicaWithoutDictationsReturnsTheHistoryNewestFirst)
{
    // Handed over as 1, 3, 2 and expected back as 3, 2, 1. The empty outcome shows that sorting
    // alone is not counted as a change.
    LibraryData library = libraryOf({ capture(1), capture(3), capture(2) }, { { uuid(1), syncedLink(capture(1)) } });
    const auto links = library.localHistorySyncLinks;
    const LibrarySyncOutcome outcome
        = applyRecentRecords(library, historyState({ active(4, 1, kA) }), idsOf({ 1, 2, 3, 4 }), {}, showsAll());
    EXPECT_EQ(outcome, LibrarySyncOutcome {});
    ASSERT_EQ(library.history.size(), 3u);
    EXPECT_EQ(library.history[0].id, uuid(3));
    EXPECT_EQ(library.history[2].id, uuid(1));
    EXPECT_EQ(library.localHistorySyncLinks, links);
}

TEST(HistoryRecordsApplyTest, ADictationFromAheadOfThisClockIsAcceptedAndSortedByItsDate)
{
    LibraryData library = libraryOf({ capture(5) });
    HistoryVisibility visibility = showsAll();
    visibility.privacy.retention = HistoryRetention::sevenDays;
    visibility.now = 100;
    // Dated 100 + 86,400 = 86,500 on a clock that reads 100, one day ahead. The retention turns
    // away dates that are too old, not those still to come, so the dictation is created and goes
    // in front.
    const SyncValue future = remoteDictation(QStringLiteral("from a fast clock"), 100 + 86'400);
    const LibrarySyncOutcome outcome
        = applyRecentRecords(library, historyState({ dictationRecord(1, 1, future) }), idsOf({ 1 }), {}, visibility);
    EXPECT_EQ(outcome.changed, 1);
    ASSERT_EQ(library.history.size(), 2u);
    EXPECT_EQ(library.history[0], createdFrom(1, future));
}

TEST(HistoryRecordsApplyTest, TheArchivePassAsksTheKeepTestItIsGiven)
{
    LibraryData library;
    int asked = 0;
    // Refuses every capture and counts the questions. One record must lead to exactly one
    // question, and the refusal must be followed.
    const HistorySync::KeepTest keep = [&asked](const CaptureResult&) {
        ++asked;
        return false;
    };
    const SyncRecord record = dictationRecord(1, 1, kRemote);
    HistorySync::applyArchiveRecords(library, historyState({ record }), idsOf({ 1 }), {}, keep);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(library.history.empty());
    // Using at() also proves that a link was written, since it throws when there is none. The link
    // records that the dictation is known but not held here.
    EXPECT_TRUE(library.localHistorySyncLinks.at(uuid(1)).removedFromDevice);
}

} // namespace
