/*
 * Checks applyAdoption, which carries out a user's choice to take the account's version of a
 * dictation into the local library. A Decision pairs the sync state with the adoption and, through
 * a fingerprint, with the library as it stood when the choice was made. The outcome helper applies
 * it and reduces the result to one word or a failure text. The cases cover refusals that leave the
 * library alone, downloads, overwriting and removal, and that applying one decision twice has no
 * further effect.
 */
#include "sync/links/HistoryAdoptionApply.h"
#include "HistoryFixtures.h"
#include "sync/links/HistoryLocalReview.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace cantomelle::HistorySync;

namespace {

// The time 20 and the second text come back in the tests below as the createdAt and originalText
// of the capture this value is applied to.
const SyncValue kRemote = remoteDictation(QStringLiteral("from the account"), 20, QStringLiteral("first heard"));
const KeepTest kShowsAll = [](const CaptureResult&) { return true; };

LibraryData libraryOf(std::vector<CaptureResult> captures, std::map<QUuid, HistorySyncLink> links = {})
{
    LibraryData library;
    library.history = SharedList<CaptureResult>(std::move(captures));
    library.localHistorySyncLinks = std::move(links);
    return library;
}

// The state holding `record` and the user's choice of it, made while this device held
// `library`.
struct Decision {
    SyncDeviceState state;
    SyncRemoteAdoption adoption;
};

// A different adoptedRevision plays a record that has moved on since the choice: with the record
// at 3 and 2 passed here, the adoption names a revision the state no longer holds.
Decision decided(const SyncRecord& record, const LibraryData& library, bool permitsDownload = false,
    std::optional<qint64> adoptedRevision = {})
{
    Decision out { historyState({ record }),
        adoption(1, adoptedRevision.value_or(record.revision), SyncValue::Kind::dictation) };
    out.adoption.permitsDeviceDownload = permitsDownload;
    // The fingerprint is taken from the library passed in, so applying to a library edited
    // afterwards can be noticed. A purged record is adopted without one.
    if (!record.isPurged())
        out.adoption.nativeFingerprint = reviewCapture(library, record, kHistoryAccount, false).fingerprint;
    // The state keeps its own copy of the adoption. Changing the adoption in the returned Decision
    // later therefore makes the two disagree, which some failure cases rely on.
    out.state = adopting(out.state, out.adoption);
    return out;
}

// The library is changed in place, so callers can inspect it afterwards. A call that does not
// throw gives changed or unchanged from its return value, and a failure gives its own text.
std::string outcome(LibraryData& library, const Decision& d, bool archived = false, const KeepTest& keep = kShowsAll)
{
    bool changed = false;
    const std::string failure
        = failureOf([&] { changed = applyAdoption(library, d.state, d.adoption, archived, keep); });
    return failure == "none" ? (changed ? "changed" : "unchanged") : failure;
}

TEST(HistoryAdoptionApplyTest, FailureTable)
{
    const CaptureResult local = capture(1);
    const HistorySyncLink synced = syncedLink(local);
    const SyncRecord remoteAt2 = dictationRecord(1, 2, kRemote);
    const LibraryData plain = libraryOf({ local }, { { uuid(1), synced } });
    struct Case {
        const char* name;
        LibraryData library;
        Decision decision;
        std::string outcome;
        bool archived = false;
        KeepTest keep = kShowsAll;
    };
    // The decisions up to notStored start out valid and have one part spoiled afterwards, so each
    // failure has a single cause.
    Decision off = decided(remoteAt2, plain);
    off.state.enabledScopes = { SyncScope::library };
    Decision ofVocabulary = decided(remoteAt2, plain);
    ofVocabulary.adoption.kind = SyncValue::Kind::vocabulary;
    Decision otherRevision = decided(remoteAt2, plain);
    // The state still holds the adoption for revision 2, while the one passed to applyAdoption now
    // says 1.
    otherRevision.adoption.remoteRevision = 1;
    Decision notStored = decided(remoteAt2, plain);
    notStored.state.remoteAdoptions.clear();
    LibraryData otherLink = libraryOf({ local }, { { uuid(1), syncedLink(local, 1, uuid(5)) } });
    const LibraryData otherCapture = libraryOf({ capture(1, originOf(uuid(5))) });
    LibraryData pending = plain;
    pending.history.edit(0).cleanupState = QStringLiteral("pending");
    // The link is there but the capture is not, and the flag says the user gave it up on this
    // device. captureGone below is the same without the flag; both need permission to download
    // before the capture may come back.
    LibraryData givenUp = libraryOf({}, { { uuid(1), synced } });
    givenUp.localHistorySyncLinks[uuid(1)].removedFromDevice = true;
    const LibraryData captureGone = libraryOf({}, { { uuid(1), synced } });
    const SyncRecord blank = dictationRecord(1, 2, remoteDictation(QStringLiteral(" \n"), 20));
    const SyncRecord withNul = dictationRecord(1, 2, remoteDictation(textWithNul(), 20));
    const KeepTest hidden = [](const CaptureResult&) { return false; };
    // The decision for this case is made with the unedited library, so the record's revision still
    // matches and only the fingerprint can reveal the new text.
    LibraryData editedSince = plain;
    editedSince.history.edit(0).text = QStringLiteral("edited after the decision");

    // The last case ends in unchanged and not in a failure: a purge does not take away a capture
    // that has no sync origin. The archived flag and the keep test are set only in the cases that
    // are about them.
    const std::vector<Case> cases {
        { "the account's copy over an unchanged capture", plain, decided(remoteAt2, plain), "changed" },
        { "history sync off", plain, off, "sync.disabled" },
        { "an adoption of another kind", plain, ofVocabulary, "sync.disabled" },
        { "not the adoption the state holds", plain, otherRevision, "sync.invalidAction" },
        { "no adoption held", plain, notStored, "sync.invalidAction" },
        { "a link of another account", otherLink, decided(remoteAt2, plain), "sync.wrongAccount" },
        { "a capture of another account", otherCapture, decided(remoteAt2, plain), "sync.wrongAccount" },
        { "a download of a revision moved on", {}, decided(dictationRecord(1, 3, kRemote), {}, true, 2),
            "sync.inconsistentRevision" },
        { "a download of a deleted record", {}, decided(deleted(1, 2, kRemote), {}, true),
            "sync.inconsistentRevision" },
        { "a revision moved on", plain, decided(dictationRecord(1, 3, kRemote), plain, false, 2),
            "sync.inconsistentRevision" },
        { "edited after the decision", editedSince, decided(remoteAt2, plain), "sync.inconsistentRevision" },
        { "cleanup pending", pending, decided(remoteAt2, plain), "sync.conflictPending" },
        { "the archive holds it too", plain, decided(remoteAt2, plain), "sync.conflictPending", true },
        { "given up here, no download", givenUp, decided(remoteAt2, givenUp), "sync.disabled" },
        { "given up here, download allowed", givenUp, decided(remoteAt2, givenUp, true), "changed" },
        { "capture gone, no download", captureGone, decided(remoteAt2, captureGone), "sync.disabled" },
        { "a blank value", plain, decided(blank, plain), "sync.invalidRecord" },
        { "a value the checks refuse", plain, decided(withNul, plain), "http.invalidRequest" },
        { "not shown by the store", plain, decided(remoteAt2, plain), "sync.disabled", false, hidden },
        { "a purge of a capture without origin", libraryOf({ capture(1, std::nullopt) }),
            decided(purged(1, 2, SyncValue::Kind::dictation), {}), "unchanged" },
    };
    for (const Case& test : cases) {
        // The case is const and applying changes its argument, so work is done on a copy and the
        // original serves as the expected library.
        LibraryData library = test.library;
        EXPECT_EQ(outcome(library, test.decision, test.archived, test.keep), test.outcome) << test.name;
        // Refusals and unchanged results alike must leave captures and links equal to the start,
        // which rules out a failure halfway through a change.
        if (test.outcome != "changed") {
            EXPECT_EQ(library, test.library) << test.name;
        }
    }
}

TEST(HistoryAdoptionApplyTest, ADownloadMakesACaptureOfTheListedFieldsOnly)
{
    LibraryData library = libraryOf({ capture(30), capture(10) });
    SyncValue sameTime = remoteDictation(QStringLiteral("from the account"), 10);
    const SyncRecord record = dictationRecord(1, 2, sameTime);
    const Decision d = decided(record, library, true);
    ASSERT_EQ(outcome(library, d), "changed");
    // Starts from a default capture and sets only the listed fields. The comparison of whole
    // captures then fails if a download fills in anything more.
    CaptureResult expected;
    expected.id = uuid(1);
    expected.text = QStringLiteral("from the account");
    expected.createdAt = 10;
    expected.cleanupState = QStringLiteral("synced");
    expected.localSyncOrigin
        = CaptureSyncOrigin { kHistoryAccount, kHistoryConsent, CaptureSyncOrigin::Source::remote };
    ASSERT_EQ(library.history.size(), 3u);
    // The new capture lands between the two existing ones, after uuid(30) and ahead of uuid(10),
    // and is not simply added at either end.
    EXPECT_EQ(library.history[0].id, uuid(30));
    EXPECT_EQ(library.history[1], expected);
    EXPECT_EQ(library.history[2].id, uuid(10));
    HistorySyncLink link = linkDigests(record, kHistoryAccount);
    // linkDigests gives the link for the record alone; the id of the decision is added on top, so
    // the stored link tells which choice was applied.
    link.appliedDecisionID = d.adoption.id;
    EXPECT_EQ(library.localHistorySyncLinks.at(uuid(1)), link);

    // The capture exists by now, although it did not when the fingerprint was taken. Repeating the
    // decision must count as already done and not as an edit made since.
    const LibraryData once = library;
    EXPECT_EQ(outcome(library, d), "unchanged");
    EXPECT_EQ(library, once);
}

TEST(HistoryAdoptionApplyTest, AnExistingCaptureKeepsAllButTextTimeAndCleanup)
{
    // The origin has uuid(77) where the downloaded capture above has kHistoryConsent, and its
    // source is newDictation. Both must survive, although the text now comes from the account.
    CaptureResult local
        = capture(1, CaptureSyncOrigin { kHistoryAccount, uuid(77), CaptureSyncOrigin::Source::newDictation });
    // These fields get values that differ from the defaults, so losing any of them would show in
    // the comparison.
    local.cleanupMilliseconds = 30;
    local.recognitionLocale = QStringLiteral("en-US");
    local.recordingSeconds = 4.5;
    local.cleanupStyle = QStringLiteral("email");
    HistorySyncLink marked = syncedLink(local);
    // The marker and sendEdit describe work still open for the old local text. They are set here
    // so that the checks below can show adoption clears them.
    marked.privacyMarker = PrivacyMarker { uuid(801),
        SyncPrivacyReceipt { kHistoryAccount, uuid(1), SyncPrivacyReceipt::Status::notFound, {}, {} }, std::nullopt };
    marked.sendEdit = true;
    LibraryData library = libraryOf({ local }, { { uuid(1), marked } });
    const Decision d = decided(dictationRecord(1, 2, kRemote), library);
    ASSERT_EQ(outcome(library, d), "changed");
    CaptureResult expected = local;
    expected.text = QStringLiteral("from the account");
    expected.originalText = QStringLiteral("first heard");
    expected.createdAt = 20;
    expected.cleanupState = QStringLiteral("synced");
    EXPECT_EQ(library.history[0], expected);
    const HistorySyncLink& link = library.localHistorySyncLinks.at(uuid(1));
    EXPECT_FALSE(link.privacyMarker);
    EXPECT_FALSE(link.sendEdit);
    EXPECT_EQ(link.appliedDecisionID, d.adoption.id);
    EXPECT_EQ(outcome(library, d), "unchanged");
}

TEST(HistoryAdoptionApplyTest, DeletedAndPurgedRecordsTakeTheCaptureAway)
{
    const CaptureResult local = capture(1);
    // The second capture has no part in the decision and shows that only the adopted one is taken
    // away.
    const LibraryData before = libraryOf({ local, capture(2) }, { { uuid(1), syncedLink(local) } });
    for (const SyncRecord& record : { deleted(1, 2, dictationOf(local)), purged(1, 2, SyncValue::Kind::dictation) }) {
        LibraryData library = before;
        const Decision d = decided(record, library);
        ASSERT_EQ(outcome(library, d), "changed");
        ASSERT_EQ(library.history.size(), 1u);
        EXPECT_EQ(library.history[0].id, uuid(2));
        const HistorySyncLink& link = library.localHistorySyncLinks.at(uuid(1));
        EXPECT_EQ(link.appliedDecisionID, d.adoption.id);
        // Both records remove the capture, but only a purge marks the link as removed from the
        // device.
        EXPECT_EQ(link.removedFromDevice, record.isPurged());
        // The link has to describe the record that caused the removal, not the capture that was
        // there before.
        EXPECT_EQ(link.recordDigest, linkDigests(record, kHistoryAccount).recordDigest);
        // The capture is gone, yet this is not refused like the table's case of a missing capture
        // without download, because the link already carries this decision's id.
        EXPECT_EQ(outcome(library, d), "unchanged");
    }
}

} // namespace
