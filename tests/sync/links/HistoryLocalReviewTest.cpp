/*
 * Checks what happens to a local capture when its synced record is deleted for privacy: reviewing
 * it, applying the deletion, keeping a copy on the device and removing that copy later. synced()
 * gives the library before a deletion and keptHere() the one after the capture was kept; the tests
 * vary these and the device state. The failure tables also require that a refused change leaves
 * the library as it was.
 */
#include "sync/links/HistoryLocalReview.h"
#include "HistoryFixtures.h"
#include "sync/links/HistoryPrivacyApply.h"
#include "sync/links/SyncDigest.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace cantomelle::HistorySync;

namespace {

using Status = SyncPrivacyReceipt::Status;

const SyncRecord kRecord = dictationRecord(1, 2, HistorySync::dictationValue(capture(1)));

// The default link is made from an untouched capture(1), not from c, so a capture passed in with
// edits differs from its link just as one changed after syncing would. Revision 2 is that of
// kRecord.
LibraryData synced(CaptureResult c = capture(1), std::optional<HistorySyncLink> link = {})
{
    LibraryData library;
    library.history = { c };
    library.localHistorySyncLinks[c.id] = link ? *link : syncedLink(capture(1), 2);
    return library;
}

// Gives each status the fields that go with it: by default deleted has revision 3 and time 50,
// purged has the revision but no time, and notFound has neither. A table case below shows a
// deleted receipt without a revision refused as sync.corruptSnapshot.
SyncPrivacyReceipt receipt(Status status, std::optional<qint64> revision = 3)
{
    std::optional<double> at;
    if (status == Status::deleted)
        at = 50;
    if (status == Status::notFound)
        revision.reset();
    return { kHistoryAccount, uuid(1), status, revision, at };
}

SyncDeviceState stateDeleting(const SyncPrivacyReceipt& r)
{
    return deleting(historyState({ kRecord }), dictationDeletion(1, 2, r));
}

// A capture kept here after a deletion: the tombstone carries the marker with the choice.
LibraryData keptHere(CaptureResult c = capture(1))
{
    // The tombstone is built from the untouched capture(1) whatever c is, so a test can vary the
    // capture alone. Its revision 3 is that of the receipt in the marker.
    HistorySyncLink link = HistorySync::linkDigests(deleted(1, 3, dictationOf(capture(1)), 50), kHistoryAccount);
    link.privacyMarker = PrivacyMarker { uuid(801), receipt(Status::deleted), true };
    return synced(std::move(c), link);
}

std::string outcome(const std::function<bool()>& operation)
{
    bool changed = false;
    const std::string failure = failureOf([&] { changed = operation(); });
    return failure == "none" ? (changed ? "changed" : "unchanged") : failure;
}

CaptureResult with(CaptureResult c, const std::function<void(CaptureResult&)>& change)
{
    change(c);
    return c;
}

const auto kPending = [](CaptureResult& c) { c.cleanupState = QStringLiteral("pending"); };
const auto kOtherAccount = [](CaptureResult& c) { c.localSyncOrigin = originOf(uuid(5)); };
const auto kNoOrigin = [](CaptureResult& c) { c.localSyncOrigin.reset(); };
const auto kEdited = [](CaptureResult& c) { c.text = QStringLiteral("edited"); };

TEST(HistoryLocalReviewTest, ARecordWithNothingHereReviewsAsTheEmptyObject)
{
    const SyncLocalReview review = reviewCapture({}, kRecord, kHistoryAccount, false);
    // With neither capture nor link the review hashes the bare object "{}", so even an absent
    // capture has a fingerprint that can be compared later.
    EXPECT_EQ(
        review.fingerprint, QString::fromLatin1(QCryptographicHash::hash("{}", QCryptographicHash::Sha256).toHex()));
    EXPECT_FALSE(review.value);
    EXPECT_FALSE(review.keptOnDevice);

    const SyncLocalReview here = reviewCapture(synced(), kRecord, kHistoryAccount, false);
    EXPECT_EQ(here.value, HistorySync::dictationValue(capture(1)));
    CaptureResult timed = capture(1);
    // The timing is not part of the synced value, but it does count in the fingerprint, so a
    // review notices changes that would not make an upload.
    timed.cleanupMilliseconds = 5;
    EXPECT_NE(reviewCapture(synced(timed), kRecord, kHistoryAccount, false).fingerprint, here.fingerprint);
    EXPECT_TRUE(reviewCapture(keptHere(), kRecord, kHistoryAccount, false).keptOnDevice);
}

TEST(HistoryLocalReviewTest, FailureTableOfTheReviewAndTheKeptCopies)
{
    struct Case {
        const char* name;
        LibraryData library;
        // Passed only to reviewCapture. keptCopy and removeKeptCopy take no such flag, which is
        // why the archive case fails the review yet still finds and removes the copy.
        bool archived;
        std::string review;
        std::string kept;
        std::string remove;
    };
    LibraryData duplicated = keptHere();
    duplicated.history.push_back(capture(1));
    LibraryData otherLink = keptHere();
    otherLink.localHistorySyncLinks[uuid(1)].accountID = uuid(5);
    // The receipt's account changes along with the link's. Changing the link alone would leave it
    // with a marker of another account, which link validation refuses as sync.corruptSnapshot, and
    // the case would no longer be about a foreign link.
    otherLink.localHistorySyncLinks[uuid(1)].privacyMarker->receipt.accountID = uuid(5);
    LibraryData notKept = keptHere();
    notKept.localHistorySyncLinks[uuid(1)].privacyMarker->keptLocalCopy.reset();
    LibraryData noCapture = keptHere();
    noCapture.history = {};
    // Having no copy to offer is not a failure for keptCopy, which returns nothing, whereas
    // removeKeptCopy is told to remove a certain copy and fails with sync.inconsistentRevision
    // when it is not there. Duplicate captures and pending cleanup stop all three calls.
    const std::vector<Case> cases {
        { "a kept copy", keptHere(), false, "none", "copy", "none" },
        { "broken captures", duplicated, false, "sync.invalidRecord", "sync.invalidRecord", "sync.invalidRecord" },
        { "a link of another account", otherLink, false, "sync.wrongAccount", "nothing", "sync.inconsistentRevision" },
        { "a capture of another account", keptHere(with(capture(1), kOtherAccount)), false, "sync.wrongAccount",
            "nothing", "sync.inconsistentRevision" },
        { "a capture without origin", keptHere(with(capture(1), kNoOrigin)), false, "none", "nothing",
            "sync.inconsistentRevision" },
        { "the archive holds it too", keptHere(), true, "sync.conflictPending", "copy", "none" },
        { "cleanup pending", keptHere(with(capture(1), kPending)), false, "sync.conflictPending",
            "sync.conflictPending", "sync.conflictPending" },
        { "not kept", notKept, false, "none", "nothing", "sync.inconsistentRevision" },
        { "no capture", noCapture, false, "none", "nothing", "sync.inconsistentRevision" },
    };
    // Listed once from the intact library and offered for removal in each case, as if the library
    // had changed between listing and removing.
    const KeptCopy listed = *keptCopy(keptHere(), uuid(1), kHistoryAccount, KeptCopy::Source::history);
    for (const Case& test : cases) {
        EXPECT_EQ(failureOf([&] { reviewCapture(test.library, kRecord, kHistoryAccount, test.archived); }), test.review)
            << test.name;
        std::optional<KeptCopy> copy;
        const std::string kept
            = failureOf([&] { copy = keptCopy(test.library, uuid(1), kHistoryAccount, KeptCopy::Source::history); });
        EXPECT_EQ(kept == "none" ? (copy ? "copy" : "nothing") : kept, test.kept) << test.name;
        LibraryData library = test.library;
        const std::string removed = failureOf([&] { removeKeptCopy(library, listed, kHistoryAccount); });
        EXPECT_EQ(removed, test.remove) << test.name;
        if (removed != "none") {
            EXPECT_EQ(library, test.library) << test.name;
        }
    }
    EXPECT_EQ(failureOf([&] { reviewCapture({}, active(1, 2, kA), kHistoryAccount, false); }), "sync.invalidRecord");
}

TEST(HistoryLocalReviewTest, RemovingAKeptCopyChecksItIsTheCopyListed)
{
    const LibraryData library = keptHere();
    const KeptCopy copy = *keptCopy(library, uuid(1), kHistoryAccount, KeptCopy::Source::history);
    EXPECT_EQ(copy.value, HistorySync::dictationValue(capture(1)));
    // The fingerprint joins the value with the provenance of capture and link, so removal can tell
    // that either has changed since the copy was listed.
    EXPECT_EQ(copy.fingerprint,
        syncDigest(copy.value.toJson(), provenance(capture(1), library.localHistorySyncLinks.at(uuid(1)))));

    KeptCopy fromLibrary = copy;
    fromLibrary.source = KeptCopy::Source::library;
    LibraryData edited = keptHere(with(capture(1), kEdited));
    EXPECT_EQ(failureOf([&] { removeKeptCopy(edited, copy, kHistoryAccount); }), "sync.inconsistentRevision");
    LibraryData same = library;
    EXPECT_EQ(failureOf([&] { removeKeptCopy(same, fromLibrary, kHistoryAccount); }), "sync.inconsistentRevision");
    EXPECT_EQ(same, library);

    removeKeptCopy(same, copy, kHistoryAccount);
    EXPECT_TRUE(same.history.empty());
    const HistorySyncLink& link = same.localHistorySyncLinks.at(uuid(1));
    // The link outlives the capture: it is flagged as removed and its marker stays with the choice
    // cleared, so keptCopy no longer finds anything under this identifier.
    EXPECT_TRUE(link.removedFromDevice);
    EXPECT_FALSE(link.privacyMarker->keptLocalCopy);
    EXPECT_FALSE(keptCopy(same, uuid(1), kHistoryAccount, KeptCopy::Source::history));
}

TEST(HistoryPrivacyApplyTest, FailureTableWithoutAResolution)
{
    SyncDeviceState vocabularyState = historyState({ active(1, 2, kA) });
    vocabularyState = deleting(vocabularyState, deletion(1, 2, receipt(Status::deleted)));
    LibraryData otherLink = synced();
    otherLink.localHistorySyncLinks[uuid(1)].accountID = uuid(5);
    LibraryData noLink = synced();
    noLink.localHistorySyncLinks.clear();
    // This link is at revision 3, past the deletion's base revision 2, although the receipt's own
    // revision is 3 as well. The capture must then stay and the call report a conflict.
    LibraryData olderBaseline = synced(capture(1), syncedLink(capture(1), 3));
    struct Case {
        const char* name;
        LibraryData library;
        SyncDeviceState state;
        bool archived;
        std::string outcome;
    };
    const SyncDeviceState deletedAt3 = stateDeleting(receipt(Status::deleted));
    // Without a resolution, a capture is removed only if it still matches its link, carries the
    // account's origin and has finished cleanup; otherwise sync.conflictPending leaves the
    // decision open. A library with nothing in it is not a failure, just unchanged.
    const std::vector<Case> cases {
        { "synced capture", synced(), deletedAt3, false, "changed" },
        { "nothing here", {}, deletedAt3, false, "unchanged" },
        { "a capture without link", noLink, deletedAt3, false, "sync.conflictPending" },
        { "a link of another account", otherLink, deletedAt3, false, "sync.wrongAccount" },
        { "a capture without origin", synced(with(capture(1), kNoOrigin)), deletedAt3, false, "sync.conflictPending" },
        { "a capture of another account", synced(with(capture(1), kOtherAccount)), deletedAt3, false,
            "sync.conflictPending" },
        { "edited since", synced(with(capture(1), kEdited)), deletedAt3, false, "sync.conflictPending" },
        { "cleanup pending", synced(with(capture(1), kPending)), deletedAt3, false, "sync.conflictPending" },
        { "a link newer than the deletion", olderBaseline, deletedAt3, false, "sync.conflictPending" },
        { "the archive holds it too", synced(), deletedAt3, true, "sync.conflictPending" },
        { "not a dictation", synced(), vocabularyState, false, "sync.invalidRecord" },
        // A state holding a receipt its reader refuses is itself refused, before it is applied.
        { "deleted without revision", synced(), stateDeleting({ kHistoryAccount, uuid(1), Status::deleted, {}, 50.0 }),
            false, "sync.corruptSnapshot" },
        { "not found needs a resolution", synced(), stateDeleting(receipt(Status::notFound)), false,
            "sync.invalidAction" },
        { "a deletion the state does not hold", synced(), historyState({ kRecord }), false, "sync.invalidAction" },
    };
    for (const Case& test : cases) {
        LibraryData library = test.library;
        // Serves the last case, whose state holds no deletion for identifier 1. The other cases
        // replace it with the deletion their own state holds, so that state and argument agree.
        SyncPrivacyDeletion d = dictationDeletion(1, 2, receipt(Status::deleted));
        if (const auto held = test.state.privacyDeletions.find(uuid(1)); held != test.state.privacyDeletions.end())
            d = held->second;
        EXPECT_EQ(
            outcome([&] { return applyPrivacy(library, test.state, d, test.archived, std::nullopt); }), test.outcome)
            << test.name;
        if (test.outcome != "changed") {
            EXPECT_EQ(library, test.library) << test.name;
        }
    }
}

TEST(HistoryPrivacyApplyTest, ADeletionReplacesTheLinkWithAMarkedTombstoneOnce)
{
    for (const Status status : { Status::deleted, Status::purged }) {
        const SyncDeviceState state = stateDeleting(receipt(status));
        const SyncPrivacyDeletion& d = state.privacyDeletions.at(uuid(1));
        LibraryData library = synced();
        ASSERT_TRUE(applyPrivacy(library, state, d, false, std::nullopt));
        EXPECT_TRUE(library.history.empty());
        const HistorySyncLink& link = library.localHistorySyncLinks.at(uuid(1));
        const auto linkState
            = status == Status::purged ? HistorySyncLink::State::purged : HistorySyncLink::State::deleted;
        EXPECT_EQ(link.state, linkState);
        EXPECT_EQ(link.revision, 3);
        EXPECT_EQ(link.recordDigest, tombstoneDigest(uuid(1), 3, linkState));
        // A purge flags the link as removed from the device; an ordinary deletion leaves the flag
        // unset though the capture is gone in both cases.
        EXPECT_EQ(link.removedFromDevice, status == Status::purged);
        EXPECT_EQ(link.privacyMarker, (PrivacyMarker { d.id, *d.receipt, std::nullopt }));
        const LibraryData once = library;
        // The second run finds its work already done and has to say so by returning false, with
        // the marked tombstone left exactly as it was.
        EXPECT_FALSE(applyPrivacy(library, state, d, false, std::nullopt));
        EXPECT_EQ(library, once);
    }
}

TEST(HistoryPrivacyApplyTest, TheUsersChoiceIsCheckedAgainstWhatItSaw)
{
    const SyncDeviceState state = stateDeleting(receipt(Status::deleted));
    const SyncPrivacyDeletion& d = state.privacyDeletions.at(uuid(1));
    // The review is taken from the library and the record, not from the deletion, so this one
    // serves the deleted, purged and not-found receipts below as long as the library equals
    // synced(). The edited library no longer matches it and is refused.
    const SyncLocalReview seen = reviewCapture(synced(), kRecord, kHistoryAccount, false);
    const auto keep = SyncPrivacyLocalResolution { seen, SyncPrivacyLocalChoice::keepOnDevice };

    LibraryData library = synced();
    ASSERT_TRUE(applyPrivacy(library, state, d, false, keep));
    EXPECT_EQ(library.history.size(), 1u);
    EXPECT_EQ(library.localHistorySyncLinks.at(uuid(1)).privacyMarker->keptLocalCopy, true);
    EXPECT_TRUE(keptCopy(library, uuid(1), kHistoryAccount, KeptCopy::Source::history));
    // The choice is now stored in the marker, so a repeat needs no resolution and reports no
    // change.
    EXPECT_FALSE(applyPrivacy(library, state, d, false, std::nullopt));

    LibraryData edited = synced(with(capture(1), kEdited));
    EXPECT_EQ(outcome([&] { return applyPrivacy(edited, state, d, false, keep); }), "sync.inconsistentRevision");
    LibraryData gone = synced();
    gone.history = {};
    // This review does match the library, so the refusal has another cause: there is no capture
    // left to keep.
    const auto keepNothing = SyncPrivacyLocalResolution { reviewCapture(gone, kRecord, kHistoryAccount, false),
        SyncPrivacyLocalChoice::keepOnDevice };
    EXPECT_EQ(outcome([&] { return applyPrivacy(gone, state, d, false, keepNothing); }), "sync.inconsistentRevision");

    const SyncDeviceState purgedState = stateDeleting(receipt(Status::purged));
    LibraryData keptThroughPurge = synced();
    ASSERT_TRUE(applyPrivacy(keptThroughPurge, purgedState, purgedState.privacyDeletions.at(uuid(1)), false, keep));
    EXPECT_EQ(keptThroughPurge.history.size(), 1u);
    // Under a purge the capture stays as chosen, yet the link is still flagged. The flag alone
    // therefore does not prove that the capture is gone from the history.
    EXPECT_TRUE(keptThroughPurge.localHistorySyncLinks.at(uuid(1)).removedFromDevice);

    const SyncDeviceState notFound = stateDeleting(receipt(Status::notFound));
    LibraryData removed = synced();
    const auto remove = SyncPrivacyLocalResolution { seen, SyncPrivacyLocalChoice::removeFromDevice };
    ASSERT_TRUE(applyPrivacy(removed, notFound, notFound.privacyDeletions.at(uuid(1)), false, remove));
    EXPECT_TRUE(removed.history.empty());
    const HistorySyncLink& link = removed.localHistorySyncLinks.at(uuid(1));
    // A not-found receipt carries no revision, and the link stays active instead of becoming a
    // tombstone; the flag is what records the removal.
    EXPECT_EQ(link.state, HistorySyncLink::State::active);
    EXPECT_TRUE(link.removedFromDevice);
}

} // namespace
