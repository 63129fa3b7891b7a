/*
 * Checks how captures made before syncing are offered to the user and marked for sync once chosen.
 * Eligibility comes first, then the cutting of candidates into review pages, then the include that
 * stamps the chosen captures with an origin. The recent history is tested on a library in memory,
 * the archive on database rows inside transactions. Both includes compare the chosen captures with
 * what is stored and write either all stamps or none.
 */
#include "sync/links/HistorySelection.h"
#include "ArchiveFixture.h"
#include "LinksFixtures.h"
#include "sync/links/HistorySelectionReview.h"

#include <limits>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// Lets every capture through, so that other rules decide the result. The archive tests convert it
// to their own filter type.
const HistorySync::KeepTest kAllVisible = [](const CaptureResult&) { return true; };

SyncDeviceState selectionState()
{
    SyncDeviceState state = SyncDeviceState::init(kHistoryAccount);
    state.consentID = kHistoryConsent;
    state.enabledScopes = { SyncScope::history };
    return state;
}

// What an include must write for the account and consent of selectionState(). The recent and the
// archive tests both expect it.
const CaptureSyncOrigin kStamp = selectedOrigin();

// `arrange` gets the capture, the library and the device state, and changes what the case is
// about, starting from a capture that may be offered.
struct EligibilityCase {
    const char* name;
    std::function<void(CaptureResult&, LibraryData&, SyncDeviceState&)> arrange;
    bool eligible;
};

class EligibilityTest : public ::testing::TestWithParam<EligibilityCase> { };

TEST_P(EligibilityTest, DecidesWhetherACaptureMayBeOffered)
{
    // Made without an origin, because a stamp for a new dictation or a remote one already rules a
    // capture out.
    CaptureResult c = capture(1, std::nullopt);
    LibraryData library;
    SyncDeviceState state = selectionState();
    GetParam().arrange(c, library, state);
    // Added after `arrange`, since the list stores a copy: added earlier, it would lack the
    // changes the case made to `c`.
    library.history.push_back(c);
    EXPECT_EQ(HistorySync::isEligibleForSelection(c, library, state), GetParam().eligible);
}

// Fills in just the two identifiers. The cases ask whether an entry for the capture exists, not
// what it would send.
SyncMutation mutationFor(const QUuid& id)
{
    SyncMutation m;
    m.id = uuid(500);
    m.recordID = id;
    return m;
}

// Each case departs from "plain" in one respect. A missing cleanup state is accepted while a
// pending one is not. The date 3e11 is about 9,500 years in seconds, past the last four-digit
// year. The closing lambda turns `name` into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EligibilityTest,
    ::testing::Values(EligibilityCase { "plain", [](auto&, auto&, auto&) {}, true },
        EligibilityCase { "linked",
            [](CaptureResult& c, LibraryData& l, auto&) { l.localHistorySyncLinks.emplace(c.id, syncedLink(c)); },
            false },
        EligibilityCase { "replicaRecord",
            [](CaptureResult& c, auto&, SyncDeviceState& s) { s.replica.records.emplace(c.id, syncedRecord(c)); },
            false },
        EligibilityCase { "pending",
            [](CaptureResult& c, auto&, SyncDeviceState& s) { s.replica.pending.emplace(c.id, mutationFor(c.id)); },
            false },
        EligibilityCase { "conflict",
            [](CaptureResult& c, auto&, SyncDeviceState& s) { s.replica.conflicts.emplace(c.id, mutationFor(c.id)); },
            false },
        EligibilityCase { "adoption",
            [](CaptureResult& c, auto&, SyncDeviceState& s) {
                s.remoteAdoptions.emplace(c.id,
                    SyncRemoteAdoption { uuid(600), c.id, SyncValue::Kind::dictation, 1, QString(64, QLatin1Char('a')),
                        {}, {}, {}, {}, {} });
            },
            false },
        EligibilityCase {
            "enrolled", [](CaptureResult& c, auto&, SyncDeviceState& s) { s.history.enrolled.insert(c.id); }, false },
        EligibilityCase { "cleanupPending",
            [](CaptureResult& c, auto&, auto&) { c.cleanupState = QStringLiteral("pending"); }, false },
        EligibilityCase { "noCleanupState", [](CaptureResult& c, auto&, auto&) { c.cleanupState.reset(); }, true },
        EligibilityCase {
            "blankText", [](CaptureResult& c, auto&, auto&) { c.text = QStringLiteral(" \n\t "); }, false },
        EligibilityCase {
            "stampedNewDictation", [](CaptureResult& c, auto&, auto&) { c.localSyncOrigin = originOf(); }, false },
        EligibilityCase { "stampedRemote",
            [](CaptureResult& c, auto&, auto&) {
                // The account is the device's own, so it is the remote source that excludes the
                // capture.
                c.localSyncOrigin = originOf(kHistoryAccount, CaptureSyncOrigin::Source::remote);
            },
            false },
        EligibilityCase { "selectedForAnotherAccount",
            [](CaptureResult& c, auto&, auto&) { c.localSyncOrigin = selectedOrigin(uuid(77)); }, false },
        EligibilityCase { "selectedUnderAnotherConsent",
            [](CaptureResult& c, auto&, auto&) {
                // Same account and same source, but another consent: the earlier choice no longer
                // counts and the capture may be offered again. A choice made for another account,
                // in the case before, stays excluded.
                c.localSyncOrigin
                    = CaptureSyncOrigin { kHistoryAccount, uuid(78), CaptureSyncOrigin::Source::selectedHistory };
            },
            true },
        EligibilityCase { "textWithNul", [](CaptureResult& c, auto&, auto&) { c.text = textWithNul(); }, false },
        EligibilityCase { "createdBeyondYear9999", [](CaptureResult& c, auto&, auto&) { c.createdAt = 3e11; }, false }),
    [](const auto& info) { return std::string(info.param.name); });

LibraryData libraryOf(std::vector<CaptureResult> captures)
{
    LibraryData library;
    library.history = SharedList<CaptureResult>(std::move(captures));
    return library;
}

TEST(HistorySelectionTest, AnIncludeStampsTheChosenOrFailsWholeAndStampsNothing)
{
    const SyncDeviceState state = selectionState();
    const LibraryData original
        = libraryOf({ capture(1, std::nullopt), capture(2, std::nullopt), capture(3, std::nullopt) });

    LibraryData library = original;
    // Has the identifier of a stored capture but another text, as if the library had changed after
    // the page was shown. Capture 1, listed before it, is valid and must still not be stamped.
    CaptureResult stale = capture(2, std::nullopt);
    stale.text = QStringLiteral("as it was on the page");
    EXPECT_EQ(failureOf([&] {
        HistorySync::includeSelectedRecent({ capture(1, std::nullopt), stale }, library, state, kAllVisible);
    }),
        "sync.inconsistentRevision");
    EXPECT_EQ(library, original);
    // An identifier the library lacks and one chosen twice are refused with the same failure as a
    // stale text.
    for (const std::vector<CaptureResult>& chosen : { std::vector { capture(9, std::nullopt) },
             std::vector { capture(1, std::nullopt), capture(1, std::nullopt) } }) {
        EXPECT_EQ(failureOf([&] { HistorySync::includeSelectedRecent(chosen, library, state, kAllVisible); }),
            "sync.inconsistentRevision");
    }
    // A capture that has become hidden since it was offered counts as changed, although its
    // content still matches.
    const HistorySync::KeepTest hidesTwo = [](const CaptureResult& c) { return c.id != uuid(2); };
    EXPECT_EQ(
        failureOf([&] { HistorySync::includeSelectedRecent({ capture(2, std::nullopt) }, library, state, hidesTwo); }),
        "sync.inconsistentRevision");
    EXPECT_EQ(library, original);

    // An empty choice is valid and changes nothing, provided the links are sound, as the next test
    // shows.
    HistorySync::includeSelectedRecent({}, library, state, kAllVisible);
    EXPECT_EQ(library, original);
    // Chosen as 3, 1 while the library holds 1, 2, 3. The stamps go by identifier to positions 0
    // and 2, and the capture between them stays without an origin.
    HistorySync::includeSelectedRecent(
        { capture(3, std::nullopt), capture(1, std::nullopt) }, library, state, kAllVisible);
    EXPECT_EQ(library.history[0].localSyncOrigin, kStamp);
    EXPECT_EQ(library.history[1].localSyncOrigin, std::nullopt);
    EXPECT_EQ(library.history[2].localSyncOrigin, kStamp);
}

TEST(HistorySelectionTest, BadLinksFailTheIncludeFirst)
{
    LibraryData library = libraryOf({ capture(1, std::nullopt) });
    // The broken link belongs to a capture that is neither held nor chosen. Together with the
    // empty choice this shows that the links are checked before the selection is looked at.
    HistorySyncLink broken = syncedLink(capture(5));
    broken.revision = 0;
    library.localHistorySyncLinks.emplace(uuid(5), broken);
    EXPECT_EQ(failureOf([&] { HistorySync::includeSelectedRecent({}, library, selectionState(), kAllVisible); }),
        "sync.corruptSnapshot");
}

const HistorySelectionReview::Builder kBuilder { uuid(800), kHistoryAccount, kHistoryConsent };

// Yields the captures in ascending order, the reverse of what a recent page shows, so the page has
// to do the sorting.
std::vector<CaptureResult> numbered(int count)
{
    std::vector<CaptureResult> out;
    for (int n = 1; n <= count; ++n)
        out.push_back(capture(n, std::nullopt));
    return out;
}

TEST(HistorySelectionTest, RecentPagesAreNewestFirstWithinTheirOffsets)
{
    // Of 128 candidates the first page shows 128 down to 65 and the second 64 down to 1. More
    // remain after the first because 0 + 64 is below 128.
    const HistorySelectionReview first = HistorySelectionReview::recentPage(kBuilder, numbered(128), 0);
    EXPECT_EQ(first.captures.size(), 64u);
    EXPECT_EQ(first.captures.front().id, uuid(128));
    EXPECT_TRUE(first.hasMore);
    const HistorySelectionReview last = HistorySelectionReview::recentPage(kBuilder, numbered(128), 64);
    EXPECT_EQ(last.captures.back().id, uuid(1));
    EXPECT_FALSE(last.hasMore) << "offset + 64 equals the number of candidates";
    EXPECT_EQ(last.offset, 64);
    EXPECT_EQ(last.clientID, uuid(800));
    EXPECT_EQ(last.source, HistorySelectionReview::Source::recent);

    // 100,000 is the highest offset accepted. Past the end of the list it gives an empty page and
    // no failure.
    EXPECT_TRUE(HistorySelectionReview::recentPage(kBuilder, numbered(3), 100'000).captures.empty());
    // One below the range, one above it, and the largest value, to which a page length can't be
    // added without overflow.
    for (qint64 offset : { qint64(-1), qint64(100'001), std::numeric_limits<qint64>::max() }) {
        EXPECT_EQ(
            failureOf([&] { HistorySelectionReview::recentPage(kBuilder, numbered(3), offset); }), "sync.invalidAction")
            << offset;
    }
}

TEST(HistorySelectionTest, AnArchivePageConsidersSixtyFourRowsAndMayBeEmptyWithMore)
{
    const auto noneEligible = [](const std::vector<CaptureResult>&) { return std::vector<CaptureResult> {}; };
    // The 65th row is there only to tell that more follow; it is not considered itself. The filter
    // turns all 64 others away, so an empty page does not mean the end and the caller has to look
    // at hasMore.
    const HistorySelectionReview page = HistorySelectionReview::archivePage(kBuilder, numbered(65), 128, noneEligible);
    EXPECT_TRUE(page.captures.empty());
    EXPECT_TRUE(page.hasMore);
    EXPECT_EQ(page.source, HistorySelectionReview::Source::archive);

    std::size_t considered = 0;
    const auto all = [&](const std::vector<CaptureResult>& rows) {
        considered = rows.size();
        return rows;
    };
    EXPECT_FALSE(HistorySelectionReview::archivePage(kBuilder, numbered(64), 0, all).hasMore);
    // The filter is given 64 of the 65 rows, which shows that the extra one is cut off before
    // eligibility is asked.
    HistorySelectionReview::archivePage(kBuilder, numbered(65), 0, all);
    EXPECT_EQ(considered, 64u);

    std::vector<CaptureResult> repeated = numbered(3);
    repeated.push_back(capture(2, std::nullopt));
    EXPECT_EQ(
        failureOf([&] { HistorySelectionReview::archivePage(kBuilder, repeated, 0, all); }), "sync.invalidRecord");
    EXPECT_EQ(
        failureOf([&] { HistorySelectionReview::archivePage(kBuilder, numbered(3), -1, all); }), "sync.invalidAction");
    // Returns more captures than a page can hold, although it was given three. The page checks the
    // filter's answer as well as its input.
    const auto tooMany = [](const std::vector<CaptureResult>&) { return numbered(65); };
    EXPECT_EQ(failureOf([&] { HistorySelectionReview::archivePage(kBuilder, numbered(3), 0, tooMany); }),
        "sync.invalidAction");
}

class ArchiveSelectionTest : public ArchiveFixture {
protected:
    const SyncDeviceState state = selectionState();
};

TEST_F(ArchiveSelectionTest, APageOffersUnsyncedVisibleRowsAndRefusesOneEditedSinceItWasRead)
{
    const std::vector<CaptureResult> rows = numbered(5);
    store(rows);
    // Rows 2 to 4 all carry a chosen origin. A link excludes row 2 and the removed flag row 3,
    // while row 4 has the origin alone and may be offered. Row 1 is left out below as part of the
    // recent history and row 5 by the filter.
    putSyncRow(uuid(2), selectedOrigin(), syncedLink(rows[1]));
    putSyncRow(uuid(3), selectedOrigin(), std::nullopt, true);
    putSyncRow(uuid(4), selectedOrigin(), std::nullopt);
    const ArchiveSync::IsVisible hidesFive = [](const CaptureResult& c) { return c.id != uuid(5); };
    const std::vector<CaptureResult> offered = inTransaction(false, [&](SQLite::Database& db) {
        return ArchiveSync::eligibleCapturesPage(db, rows, { uuid(1) }, hidesFive, state);
    });
    // The rows passed in have no origin. The one expected back has it, so the page must take it
    // from the stored sync data.
    CaptureResult four = rows[3];
    four.localSyncOrigin = selectedOrigin();
    EXPECT_EQ(offered, std::vector { four }) << "recent, linked, removed and hidden rows are left out";

    // Changes the stored text behind the rows already read. They still hold the old one, and the
    // page fails instead of offering a capture that is out of date.
    raw().exec("UPDATE history SET text='edited', payload=NULL WHERE id='" + textOf(uuid(4)) + "'");
    EXPECT_EQ(transactionFailure(false,
                  [&](SQLite::Database& db) {
                      ArchiveSync::eligibleCapturesPage(db, rows, {}, ArchiveSync::IsVisible(kAllVisible), state);
                  }),
        "sync.inconsistentRevision");
}

TEST_F(ArchiveSelectionTest, AnIncludeWritesTheOriginsOrNothing)
{
    const std::vector<CaptureResult> rows = numbered(4);
    store(rows);
    const ArchiveSync::IsVisible visible = kAllVisible;
    const std::vector<CaptureResult> chosen { rows[0], rows[1], rows[2] };
    const std::string before = rowBytes("history", uuid(1)) + rowBytes("history", uuid(2));
    // The third chosen capture is also in the recent history. The first two are fine by
    // themselves, so the checks after this show whether anything was written for them.
    EXPECT_EQ(transactionFailure(true,
                  [&](SQLite::Database& db) { ArchiveSync::includeSelected(db, chosen, { uuid(3) }, state, visible); }),
        "sync.conflictPending");
    EXPECT_EQ(rowBytes("history", uuid(1)) + rowBytes("history", uuid(2)), before);
    // An empty string means there is no sync row at all, not merely one without an origin.
    EXPECT_EQ(rowBytes("history_sync", uuid(1)) + rowBytes("history_sync", uuid(2)), "");

    // A capture marked as removed from this device can't be chosen again, even with a matching
    // origin and unchanged content.
    putSyncRow(uuid(4), selectedOrigin(), std::nullopt, true);
    EXPECT_EQ(transactionFailure(true,
                  [&](SQLite::Database& db) { ArchiveSync::includeSelected(db, { rows[3] }, {}, state, visible); }),
        "sync.disabled");

    inTransaction(true, [&](SQLite::Database& db) { ArchiveSync::includeSelected(db, chosen, {}, state, visible); });
    // The stamp goes into the history_sync table, so the bytes of the history rows must be the
    // same after a successful include.
    EXPECT_EQ(rowBytes("history", uuid(1)) + rowBytes("history", uuid(2)), before);
    for (int n : { 1, 2, 3 }) {
        const auto metadata
            = inTransaction(false, [&](SQLite::Database& db) { return ArchiveSync::loadMetadata(db, uuid(n)); });
        // The stamp alone is set: no link yet and not marked as removed. Choosing a capture does
        // not by itself make it synced.
        EXPECT_EQ(metadata, (ArchiveSync::Metadata { kStamp, std::nullopt, false })) << n;
    }
}

} // namespace
