/*
 * Checks how a library takes on decisions about synced items: a remote version adopted, a cloud
 * deletion carried out or answered by keeping the copy, and a kept copy removed later. The Synced
 * fixture pairs a library with the device state holding the matching records and decisions.
 * Adoptions and resolutions carry a local review or its fingerprint, so the order of calls
 * matters: one built before an edit is stale after it, and several cases rely on that. Refusals
 * must leave the library equal to a snapshot, while a decision already applied returns false when
 * it is given again.
 */
#include "sync/links/LibraryDecisions.h"
#include "LibraryFixtures.h"
#include "sync/links/LibraryCandidates.h"
#include "sync/links/SyncDigest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using Status = SyncPrivacyReceipt::Status;
using LibrarySync::applyAdoption;
using LibrarySync::applyPrivacyLocal;
using LibrarySync::keptCopy;
using LibrarySync::localReview;
using LibrarySync::removeKeptCopy;

const QUuid kAccount = kLibraryAccount;
// Owns nothing in the fixture, so a link or a review under it must be told apart from kAccount's.
const QUuid kOther = uuid(101);

// A word synced at revision 2 whose record the replica holds at `revision`.
struct Synced {
    // `remote` counts only when `revision` is not 2. Synced() has device and cloud agreeing on
    // Kubernetes, while Synced(3) has the cloud at K8s and the device still at Kubernetes with its
    // link at revision 2.
    explicit Synced(qint64 revision = 2, SyncValue remote = spokenWord(QStringLiteral("kube"), QStringLiteral("K8s")))
    {
        library.words.push_back(word(1, QStringLiteral("kube"), QStringLiteral("Kubernetes")));
        library.localSyncLinks.emplace(uuid(1), linkOf(kAccount, baseline));
        // At revision 2 the record is the link's baseline itself, so the two compare equal and
        // nothing is waiting to be adopted.
        record = revision == 2 ? baseline : active(1, revision, remote);
        state = libraryState({ record });
    }

    // Builds the adoption from the record and library as they stand now. Edits made before the
    // call are part of its fingerprint, and edits made after it turn the adoption stale.
    SyncRemoteAdoption adopt(std::optional<bool> download = std::nullopt)
    {
        const SyncRemoteAdoption adoption { uuid(50), uuid(1), record.kind, record.revision,
            localReview(library, record, kAccount).fingerprint, download };
        // The state must hold the same adoption that is later passed to applyAdoption, otherwise
        // the call fails with invalidAction. A second adopt() replaces the first.
        state.remoteAdoptions.insert_or_assign(uuid(1), adoption);
        return adoption;
    }

    // A record new to this device, and its adoption.
    SyncRemoteAdoption adoptNew(const SyncRecord& remote)
    {
        // The fixture's current record changes too, so a later adopt() or resolve() would review
        // this record and no longer word 1.
        record = remote;
        state.replica.records.insert_or_assign(remote.id, remote);
        const SyncRemoteAdoption adoption { uuid(50), remote.id, remote.kind, remote.revision,
            localReview(library, remote, kAccount).fingerprint, std::nullopt };
        state.remoteAdoptions.insert_or_assign(remote.id, adoption);
        return adoption;
    }

    // The server deleted the record at revision 3 against `baseRevision`.
    SyncPrivacyDeletion deleteInCloud(Status status = Status::deleted, qint64 baseRevision = 2)
    {
        // Only a deleted record still carries the baseline's value. Revision 3 follows the link's
        // revision 2 and is repeated in the receipt, so record, receipt and base revision tell one
        // story.
        record = status == Status::purged ? purged(1, 3) : deleted(1, 3, *baseline.value());
        state.replica.records.insert_or_assign(uuid(1), record);
        const SyncPrivacyDeletion deletion { uuid(60), uuid(1), SyncValue::Kind::vocabulary, baseRevision,
            receiptFor(1, status, 3) };
        state.privacyDeletions.insert_or_assign(uuid(1), deletion);
        return deletion;
    }

    // Reviews the library at the moment of the call. Call it after deleteInCloud, which replaces
    // the record under review, and after any edit the resolution is meant to accept.
    SyncPrivacyLocalResolution resolve(SyncPrivacyLocalChoice choice) const
    {
        return { localReview(library, record, kAccount), choice };
    }

    // Both the link's starting baseline and the value a cloud deletion refers to. A word equal to
    // it counts as unedited since the last sync.
    const SyncRecord baseline = active(1, 2, spokenWord(QStringLiteral("kube"), QStringLiteral("Kubernetes")));
    SyncRecord record;
    LibraryData library;
    SyncDeviceState state;
};

// Changes the text but not the link, so the word no longer matches its baseline. The library must
// hold at least one word, since front() of an empty list is undefined.
void editWord(LibraryData& library, const QString& written)
{
    library.words.front().written = written;
}

// Each failure of the table, with the library left as it was.
TEST(LibraryDecisionsTest, EachRefusalNamesItsCaseAndChangesNothing)
{
    using Call = std::function<void(LibraryData&)>;
    // The arranging step and the refused call are kept apart so that the snapshot can be taken
    // between them.
    struct Case {
        const char* name;
        SyncFailure failure;
        // Arranges the fixture and gives the refused call.
        std::function<Call(Synced&)> arrange;
    };
    // The returned calls hold the fixture by reference and the decision by value, so the fixture
    // has to outlive the call while the decision stays as it was when arranged.
    const std::vector<Case> cases {
        { "adoption with the library scope off", SyncFailure::disabled,
            [](Synced& s) -> Call {
                // The adoption is made and stored while the scope is on, which leaves the cleared
                // scopes as the only reason to refuse.
                const auto a = s.adopt();
                s.state.enabledScopes.clear();
                return [&s, a](LibraryData& l) { applyAdoption(l, s.state, a); };
            } },
        { "adoption of a dictation", SyncFailure::disabled,
            [](Synced& s) -> Call {
                // The changed copy no longer equals the stored adoption either, yet the failure
                // expected is disabled and not invalidAction: the kind decides first.
                auto a = s.adopt();
                a.kind = SyncValue::Kind::dictation;
                return [&s, a](LibraryData& l) { applyAdoption(l, s.state, a); };
            } },
        { "adoption the state does not hold", SyncFailure::invalidAction,
            [](Synced& s) -> Call {
                // Only the identifier differs, 51 against the stored 50. Record, revision and
                // fingerprint still match, so holding some adoption for the record is not enough.
                auto a = s.adopt();
                a.id = uuid(51);
                return [&s, a](LibraryData& l) { applyAdoption(l, s.state, a); };
            } },
        { "adoption after the word was edited again", SyncFailure::inconsistentRevision,
            [](Synced& s) -> Call {
                // The fingerprint covers Kubernetes, and the edit then puts another text under it.
                // Adopting now would overwrite an edit the decision never saw.
                const auto a = s.adopt();
                editWord(s.library, QStringLiteral("Edited"));
                return [&s, a](LibraryData& l) { applyAdoption(l, s.state, a); };
            } },
        { "download of a record that is not active", SyncFailure::inconsistentRevision,
            [](Synced& s) -> Call {
                // The record is replaced before adopt() so that the adoption names revision 3
                // correctly. What remains to refuse is a download of a record that has only a
                // deleted state.
                s.record = deleted(1, 3, *s.baseline.value());
                s.state.replica.records.insert_or_assign(uuid(1), s.record);
                const auto a = s.adopt(true);
                return [&s, a](LibraryData& l) { applyAdoption(l, s.state, a); };
            } },
        { "adoption of a snippet whose phrase another snippet holds", SyncFailure::conflictPending,
            [](Synced& s) -> Call {
                // Trimmed and lowered, \" Sig \" and \"sig\" are the same phrase, so item 2 cannot
                // come in beside item 7.
                s.library.snippets.push_back(snippet(7, QStringLiteral(" Sig ")));
                const auto a = s.adoptNew(active(2, 1, snippetValue(QStringLiteral("sig"))));
                return [&s, a](LibraryData& l) { applyAdoption(l, s.state, a); };
            } },
        { "adoption of a learned spelling that is no learnable word", SyncFailure::invalidRecord,
            [](Synced& s) -> Call {
                // The space makes this two words, and the refusal comes when the value is applied:
                // reviewing the record in adoptNew still succeeds.
                const auto a = s.adoptNew(active(2, 1, learnedSpelling(QStringLiteral("two words"))));
                return [&s, a](LibraryData& l) { applyAdoption(l, s.state, a); };
            } },
        { "review of a dictation record", SyncFailure::invalidRecord,
            [](Synced&) -> Call {
                // The result is discarded because only the failure counts. Dictations are not
                // library items, even under an identifier that a word holds here.
                return [](LibraryData& l) { (void)localReview(l, active(1, 2, dictation(QStringLiteral("hi"))), kAccount); };
            } },
        { "review of a record whose item is of another kind", SyncFailure::invalidRecord,
            [](Synced&) -> Call {
                // Identifier 1 belongs to a word here, while the record calls it a snippet.
                return [](LibraryData& l) { (void)localReview(l, active(1, 2, snippetValue(QStringLiteral("x"))), kAccount); };
            } },
        { "review of another account's link", SyncFailure::wrongAccount,
            [](Synced& s) -> Call { return [&s](LibraryData& l) { (void)localReview(l, s.record, kOther); }; } },
        { "deletion of a dictation record", SyncFailure::invalidRecord,
            [](Synced& s) -> Call {
                // Record, deletion and receipt agree with each other, which leaves the dictation
                // kind as the cause of the refusal.
                s.state.replica.records.emplace(uuid(3), deleted(3, 4, dictation(QStringLiteral("hi"))));
                const SyncPrivacyDeletion d { uuid(61), uuid(3), SyncValue::Kind::dictation, 3, receiptFor(3, Status::deleted, 4) };
                s.state.privacyDeletions.emplace(uuid(3), d);
                return [&s, d](LibraryData& l) { applyPrivacyLocal(l, s.state, d, std::nullopt); };
            } },
        { "deletion under another account's link", SyncFailure::wrongAccount,
            [](Synced& s) -> Call {
                // Only the link changes hands. The deletion and its receipt still belong to
                // kAccount, so removing the word would act on another account's item.
                const auto d = s.deleteInCloud();
                s.library.localSyncLinks.at(uuid(1)).accountID = kOther;
                return [&s, d](LibraryData& l) { applyPrivacyLocal(l, s.state, d, std::nullopt); };
            } },
        { "deletion of a word edited after the deleted revision", SyncFailure::conflictPending,
            [](Synced& s) -> Call {
                // The device has Edited where the deleted revision had Kubernetes. Without a
                // resolution the deletion must not discard that edit, so it waits as a conflict.
                const auto d = s.deleteInCloud();
                editWord(s.library, QStringLiteral("Edited"));
                return [&s, d](LibraryData& l) { applyPrivacyLocal(l, s.state, d, std::nullopt); };
            } },
        { "deletion of an item without a link", SyncFailure::conflictPending,
            [](Synced& s) -> Call {
                // The text still equals the deleted value, but without a link nothing ties the
                // word to that revision, so the user has to decide.
                const auto d = s.deleteInCloud();
                s.library.localSyncLinks.clear();
                return [&s, d](LibraryData& l) { applyPrivacyLocal(l, s.state, d, std::nullopt); };
            } },
        { "a resolution of a review that moved on", SyncFailure::inconsistentRevision,
            [](Synced& s) -> Call {
                // The resolution is built before the edit. Even an explicit choice to remove holds
                // only for the text that was reviewed.
                const auto d = s.deleteInCloud();
                const auto r = s.resolve(SyncPrivacyLocalChoice::removeFromDevice);
                editWord(s.library, QStringLiteral("Edited"));
                return [&s, d, r](LibraryData& l) { applyPrivacyLocal(l, s.state, d, r); };
            } },
        { "keeping a copy that is not there", SyncFailure::inconsistentRevision,
            [](Synced& s) -> Call {
                // The word goes before the review is taken, so the review itself is current. The
                // refusal comes from having nothing left to keep.
                const auto d = s.deleteInCloud();
                s.library.words.clear();
                const auto r = s.resolve(SyncPrivacyLocalChoice::keepOnDevice);
                return [&s, d, r](LibraryData& l) { applyPrivacyLocal(l, s.state, d, r); };
            } },
        { "removing a kept copy of the history", SyncFailure::inconsistentRevision,
            [](Synced& s) -> Call {
                // The copy is really kept first, on the fixture's library, so that keptCopy
                // returns a value to dereference. Only the source is then altered.
                const auto d = s.deleteInCloud();
                applyPrivacyLocal(s.library, s.state, d, s.resolve(SyncPrivacyLocalChoice::keepOnDevice));
                KeptCopy copy = *keptCopy(s.library, uuid(1), kAccount);
                copy.source = KeptCopy::Source::history;
                return [copy](LibraryData& l) { removeKeptCopy(l, copy, kAccount); };
            } },
        { "removing a kept copy listed before the word was edited", SyncFailure::inconsistentRevision,
            [](Synced& s) -> Call {
                // The listing is taken before the edit, so its fingerprint describes the old text
                // and the removal must not take the new one.
                const auto d = s.deleteInCloud();
                applyPrivacyLocal(s.library, s.state, d, s.resolve(SyncPrivacyLocalChoice::keepOnDevice));
                const KeptCopy copy = *keptCopy(s.library, uuid(1), kAccount);
                editWord(s.library, QStringLiteral("Edited"));
                return [copy](LibraryData& l) { removeKeptCopy(l, copy, kAccount); };
            } },
    };
    // A fresh fixture per case keeps one arrangement from leaking into the next. The snapshot
    // follows arrange(), so edits made there are not mistaken for changes made by the refused
    // call.
    for (const Case& c : cases) {
        Synced s;
        const Call call = c.arrange(s);
        const LibraryData before = s.library;
        EXPECT_EQ(syncFailureOf([&] { call(s.library); }), c.failure) << c.name;
        EXPECT_EQ(s.library, before) << c.name;
    }
}

TEST(LibraryDecisionsTest, AnAdoptionWritesTheRecordOnceAndAgainChangesNothing)
{
    // The cloud is one revision ahead with K8s, so the adoption has something to write.
    Synced s(3);
    const SyncRemoteAdoption adoption = s.adopt();
    EXPECT_TRUE(applyAdoption(s.library, s.state, adoption));
    EXPECT_EQ(itemText(s.library, 1), QStringLiteral("kube/K8s"));
    const LibrarySyncLink& link = s.library.localSyncLinks.at(uuid(1));
    // The link remembers which decision it applied and takes the adopted record as its new
    // baseline.
    EXPECT_EQ(link.appliedDecisionID, adoption.id);
    EXPECT_EQ(link.baseline, s.record);
    const LibraryData after = s.library;
    // The fingerprint was taken over Kubernetes and no longer fits K8s. The answer is still false
    // and not inconsistentRevision, because the decision is recognised as applied before a stale
    // review can count against it.
    EXPECT_FALSE(applyAdoption(s.library, s.state, adoption));
    EXPECT_EQ(s.library, after);
}

TEST(LibraryDecisionsTest, AdoptingAPurgedRecordWithoutALinkChangesNothing)
{
    Synced s;
    // With word and link both gone there is neither an item to remove nor a link to update, so the
    // adoption must not create an empty link.
    s.library.localSyncLinks.clear();
    s.library.words.clear();
    s.record = purged(1, 3);
    s.state.replica.records.insert_or_assign(uuid(1), s.record);
    const LibraryData before = s.library;
    EXPECT_FALSE(applyAdoption(s.library, s.state, s.adopt()));
    EXPECT_EQ(s.library, before);
}

TEST(LibraryDecisionsTest, ADeletionAppliesOnceAndAPurgeKeepsTheRecordAway)
{
    for (const Status status : { Status::deleted, Status::purged }) {
        Synced s;
        const SyncPrivacyDeletion deletion = s.deleteInCloud(status);
        // No resolution is needed here, since the word still equals the baseline at the deleted
        // base revision.
        EXPECT_TRUE(applyPrivacyLocal(s.library, s.state, deletion, std::nullopt));
        EXPECT_FALSE(itemText(s.library, 1));
        const LibrarySyncLink& link = s.library.localSyncLinks.at(uuid(1));
        // The link outlives its item but loses the baseline. Only a purge also sets
        // removedFromDevice, and the marker records that no local copy was kept.
        EXPECT_FALSE(link.baseline);
        EXPECT_EQ(link.removedFromDevice, status == Status::purged);
        ASSERT_TRUE(link.privacyMarker);
        EXPECT_FALSE(link.privacyMarker->keptLocalCopy);
        EXPECT_FALSE(applyPrivacyLocal(s.library, s.state, deletion, std::nullopt)) << "applied already";
    }
}

TEST(LibraryDecisionsTest, AnEditedWordKeptOnTheDeviceIsListedAndRemovedAsAKeptCopy)
{
    Synced s;
    const SyncPrivacyDeletion deletion = s.deleteInCloud();
    // The edit comes before resolve(), so the resolution reviews Edited and is accepted. Without a
    // resolution this same state is a pending conflict.
    editWord(s.library, QStringLiteral("Edited"));
    EXPECT_TRUE(applyPrivacyLocal(s.library, s.state, deletion, s.resolve(SyncPrivacyLocalChoice::keepOnDevice)));
    EXPECT_EQ(itemText(s.library, 1), QStringLiteral("kube/Edited"));
    EXPECT_TRUE(localReview(s.library, s.record, kAccount).keptOnDevice);

    const std::optional<KeptCopy> copy = keptCopy(s.library, uuid(1), kAccount);
    ASSERT_TRUE(copy);
    // The identifier is a prefix and the UUID in upper case without braces, so a change of case or
    // format would break the match.
    EXPECT_EQ(copy->id(), QStringLiteral("library:") + uuid(1).toString(QUuid::WithoutBraces).toUpper());
    const SyncValue value = spokenWord(QStringLiteral("kube"), QStringLiteral("Edited"));
    EXPECT_EQ(copy->value, value);
    // The digest covers the value and the link as it stands after the deletion, so this must be
    // checked before removeKeptCopy changes the link.
    EXPECT_EQ(copy->fingerprint, syncDigest(value.toJson(), s.library.localSyncLinks.at(uuid(1)).toJson()));
    EXPECT_FALSE(keptCopy(s.library, uuid(1), kOther));

    removeKeptCopy(s.library, *copy, kAccount);
    EXPECT_FALSE(itemText(s.library, 1));
    // Removing the copy keeps the link and its marker. They now say that the item was taken off
    // the device, and the copy is no longer listed.
    const LibrarySyncLink& link = s.library.localSyncLinks.at(uuid(1));
    EXPECT_TRUE(link.removedFromDevice);
    EXPECT_FALSE(link.privacyMarker->keptLocalCopy);
    EXPECT_FALSE(keptCopy(s.library, uuid(1), kAccount));
}

// The word removed here and typed again as a new item while another device edited it: the
// conflict shows the item typed again, and taking the synced copy puts the edit in its place,
// the new item's record then staged for removal, whether or not its link has heard of it yet.
TEST(LibraryDecisionsTest, TakingTheSyncedCopyOfAWordRemovedAndTypedAgainReplacesTheNewItem)
{
    for (const bool linked : { true, false }) {
        SCOPED_TRACE(linked ? "new item synced" : "new item's put not yet heard of");
        Synced s(3);
        // Word 1 goes but its link stays, which is how a removal on this device looks before it
        // has synced.
        s.library.words.clear();
        // \"Kube \" trims and lowers to kube, the key of record 1, so both cannot be in the
        // library together.
        s.library.words.push_back(word(7, QStringLiteral("Kube "), QStringLiteral("Retyped")));
        const SyncRecord retyped = active(7, 1, spokenWord(QStringLiteral("Kube "), QStringLiteral("Retyped")));
        s.state.replica.records.insert_or_assign(uuid(7), retyped);
        // A link without a baseline stands for an item whose upload has not been confirmed,
        // although the replica already holds its record.
        s.library.localSyncLinks.emplace(uuid(7), linked ? linkOf(kAccount, retyped) : linkOf(kAccount, std::nullopt));

        // The plain review looks under identifier 1 and finds nothing. The conflict review finds
        // item 7 by its key and shows that value instead.
        EXPECT_FALSE(localReview(s.library, s.record, kAccount).value.has_value());
        const SyncLocalReview shown = LibrarySync::conflictLocalReview(s.library, s.record, kAccount);
        EXPECT_EQ(shown.value, *retyped.value());
        EXPECT_EQ(LibrarySync::retypedHolder(s.library, s.record, kAccount), uuid(7));

        // The fingerprint must come from the conflict review, which is the one that covers the
        // item about to be replaced.
        const SyncRemoteAdoption adoption { uuid(50), uuid(1), s.record.kind, s.record.revision, shown.fingerprint,
            std::nullopt };
        s.state.remoteAdoptions.insert_or_assign(uuid(1), adoption);
        ASSERT_TRUE(applyAdoption(s.library, s.state, adoption));
        // One word remains, under the synced identifier: item 7 was replaced and not left beside
        // it as a duplicate.
        ASSERT_EQ(s.library.words.size(), 1u);
        EXPECT_EQ(s.library.words.front().id, uuid(1));
        EXPECT_EQ(s.library.words.front().written, QStringLiteral("K8s"));
        // Item 7 left the library, but its record is still in the cloud. It has to be offered as a
        // removal in both passes, or the retyped word would come back as a duplicate.
        const std::vector<LibrarySyncCandidate> staged = LibrarySync::candidates(s.library, kAccount).candidates;
        const auto removal
            = std::find_if(staged.begin(), staged.end(), [](const LibrarySyncCandidate& c) { return c.id == uuid(7); });
        ASSERT_NE(removal, staged.end());
        EXPECT_TRUE(removal->removed);
    }
}

TEST(LibraryDecisionsTest, TheReviewOfARecordWithNothingHereIsTheDigestOfAnEmptyObject)
{
    const SyncLocalReview review = localReview(LibraryData {}, active(9, 1, spokenWord(QStringLiteral("x"))), kAccount);
    EXPECT_EQ(review, (SyncLocalReview { syncDigest(Json::object()), std::nullopt, false }));
}

} // namespace
