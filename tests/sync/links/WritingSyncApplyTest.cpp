/*
 * Follows the writing preference through sync: adopting a remote record, staging the local style
 * for upload, reconciling with the device's records, and handling privacy deletions and kept
 * copies. Most tests act on a WritingPreferenceState in memory, whose metadata carries the link to
 * its record; WritingStoreTest goes through the store and its lock. A review yields a fingerprint,
 * and a decision built on it applies only while the state still matches. Many tests repeat a call
 * to show that it changes nothing the second time, or check that a refused call left the state as
 * it was.
 */
#include "WritingFixtures.h"
#include "support/Fixtures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace std::chrono_literals;

namespace {

using WS = SyncValue::WritingStyle;

// Records are keyed by their id, so a second record with the same id would be ignored by emplace.
SyncDeviceState deviceWith(std::initializer_list<SyncRecord> records)
{
    SyncDeviceState d = device();
    for (const SyncRecord& r : records)
        d.replica.records.emplace(r.id, r);
    return d;
}

// Kind, id and revision come from the record, so the adoption fits it until a test alters one of
// them. The fingerprint ties it to the local state that was reviewed.
SyncRemoteAdoption adoptionOf(const SyncRecord& record, const QString& fingerprint, int id = 60)
{
    SyncRemoteAdoption a;
    a.id = uuid(id);
    a.recordID = record.id;
    a.kind = kWriting;
    a.remoteRevision = record.revision;
    a.nativeFingerprint = fingerprint;
    return a;
}

SyncRecord deletedWriting(int id, qint64 revision, WS s, double at = 10)
{
    SyncRecord r = deleted(id, revision, style(s), at);
    r.kind = kWriting;
    return r;
}

// A state synced with `baseline` whose style is still the baseline's.
WritingPreferenceState syncedAt(const SyncRecord& baseline)
{
    WritingPreferenceState s = linked(link(baseline));
    s.style = WritingPreferenceStyle::email;
    return s;
}

// The fingerprint covers the whole preference state. Switching off socialEmojis, which has nothing
// to do with the style, already makes the adoption refuse as inconsistentRevision.
TEST(WritingAdoptionTest, APlainAdoptionTakesTheRecordOnceAndAnyLaterSaveRefusesIt)
{
    const SyncRecord remote = writingRecord(10, 2, WS::message);
    const SyncDeviceState d = deviceWith({ remote });
    WritingPreferenceState s = syncedAt(writingRecord(10, 1));
    const auto adoption = adoptionOf(remote, WritingSync::recordReview(s, d, remote).fingerprint);

    WritingPreferenceState saved = s;
    saved.socialEmojis = false;
    EXPECT_EQ(writingFailureOf([&] { WritingSync::applyAdoption(saved, d, adoption, remote); }), "sync.inconsistentRevision");

    WritingSync::applyAdoption(s, d, adoption, remote);
    EXPECT_EQ(s.style, WritingPreferenceStyle::message);
    // A style taken from a remote record does not count as the user's own choice.
    EXPECT_FALSE(s.hasLocalChoice);
    const auto written = WritingSync::loadLink(s);
    EXPECT_EQ(written->baseline, remote);
    EXPECT_EQ(written->appliedDecisionID, adoption.id);
    // The link now names this adoption as applied. The repeated call therefore leaves the state
    // alone, although the state no longer matches the fingerprint taken before the first call.
    const WritingPreferenceState once = s;
    WritingSync::applyAdoption(s, d, adoption, remote);
    EXPECT_EQ(s, once);
}

// The pause keeps the style "notes" on the device although the record says "message". The later
// adoption with permitsDeviceDownload lets the record's style in and clears the hold.
TEST(WritingAdoptionTest, APauseHoldsTheChosenStyleUntilALaterDownloadReleasesIt)
{
    const SyncRecord remote = writingRecord(10, 2, WS::message);
    SyncDeviceState d = deviceWith({ remote, deletedWriting(12, 3, WS::light) });
    WritingPreferenceState s = syncedAt(writingRecord(10, 1));
    auto pause = adoptionOf(remote, WritingSync::localReview(s, kAccount).fingerprint);
    pause.pausesLibraryAfterWritingChoice = true;
    pause.chosenWritingStyle = WS::notes;
    // The pause lists the writing records it was decided on with their revisions, deleted ones
    // included: 10 at 2 and 12 at 3. Once record 11 turns up, the list no longer matches and the
    // pause is refused.
    pause.writingPauseRevisions = sync::UuidMap<qint64> { { uuid(10), 2 }, { uuid(12), 3 } };

    SyncDeviceState later = d;
    later.replica.records.emplace(uuid(11), writingRecord(11, 1));
    // Applied to a copy, so that s still matches the pause's fingerprint when it is applied below.
    EXPECT_EQ(writingFailureOf([&] { WritingPreferenceState c = s; WritingSync::applyAdoption(c, later, pause, remote); }),
              "sync.inconsistentRevision");

    WritingSync::applyAdoption(s, d, pause, remote);
    EXPECT_EQ(s.style, WritingPreferenceStyle::notes);
    EXPECT_TRUE(s.hasLocalChoice);
    // A held choice is reported as the id of its record, and only to the account in the link.
    EXPECT_EQ(WritingSync::heldChoice(s, kAccount), kRecord);
    EXPECT_EQ(WritingSync::heldChoice(s, uuid(2)), std::nullopt);
    EXPECT_TRUE(WritingSync::localReview(s, kAccount).keptOnDevice);

    // The pause changed the state, so a new review is needed for a fingerprint that matches. Id 61
    // keeps this decision apart from the pause, which has id 60.
    auto download = adoptionOf(remote, WritingSync::recordReview(s, d, remote).fingerprint, 61);
    download.permitsDeviceDownload = true;
    WritingSync::applyAdoption(s, d, download, remote);
    EXPECT_EQ(s.style, WritingPreferenceStyle::message);
    EXPECT_EQ(WritingSync::heldChoice(s, kAccount), std::nullopt);
}

// Records 10 and 11 are both active; the choice takes 10 and lists 11 at revision 4 as superseded.
// Without a chosen style the result is the record's "message" and no local choice. With "notes"
// chosen, that style wins and is marked as local.
TEST(WritingAdoptionTest, AChoiceComparesTheActiveRecordsAndSetsTheLocalChoiceOnlyForAChosenStyle)
{
    const SyncRecord chosen = writingRecord(10, 2, WS::message);
    const SyncRecord other = writingRecord(11, 4, WS::social);
    const SyncDeviceState d = deviceWith({ chosen, other });
    const WritingPreferenceState start = stateWith(std::nullopt);
    // The fingerprint comes from the untouched start state. The same adoption can be reused below
    // because each case begins again from a copy of it.
    auto choice = adoptionOf(chosen, WritingSync::localReview(start, kAccount).fingerprint);
    choice.supersededWritingRevisions = sync::UuidMap<qint64> { { uuid(11), 4 } };

    WritingPreferenceState s = start;
    WritingSync::applyAdoption(s, d, choice, chosen);
    EXPECT_EQ(s.style, WritingPreferenceStyle::message);
    EXPECT_FALSE(s.hasLocalChoice);

    choice.chosenWritingStyle = WS::notes;
    s = start;
    WritingSync::applyAdoption(s, d, choice, chosen);
    EXPECT_EQ(s.style, WritingPreferenceStyle::notes);
    EXPECT_TRUE(s.hasLocalChoice);

    // Record 11 is now deleted at revision 5, so it no longer matches the choice's entry of 4. The
    // refusal must leave the state equal to start, with no style half applied.
    const SyncDeviceState supersededGone = deviceWith({ chosen, deletedWriting(11, 5, WS::social) });
    s = start;
    EXPECT_EQ(writingFailureOf([&] { WritingSync::applyAdoption(s, supersededGone, choice, chosen); }),
              "sync.inconsistentRevision");
    EXPECT_EQ(s, start);
}

// A state without a link ignores the purge altogether. A linked one falls back to the light style
// and loses its local choice, while the automatic setting stays on because it is not part of the
// record.
TEST(WritingAdoptionTest, APurgedRecordResetsOnlyTheStyleLinkedToIt)
{
    const SyncRecord gone = purged(10, 3, kWriting);
    const SyncDeviceState d = deviceWith({ gone });
    const auto adoption = adoptionOf(gone, QString());
    WritingPreferenceState unlinked = stateWith(std::nullopt);
    WritingSync::applyAdoption(unlinked, d, adoption, gone);
    EXPECT_EQ(unlinked, stateWith(std::nullopt));

    WritingPreferenceState s = syncedAt(writingRecord(10, 1));
    s.hasLocalChoice = true;
    s.automatic = true;
    WritingSync::applyAdoption(s, d, adoption, gone);
    EXPECT_EQ(s.style, WritingPreferenceStyle::light);
    EXPECT_FALSE(s.hasLocalChoice);
    EXPECT_TRUE(s.automatic);
}

// A preference without a link is offered only after a manual choice; a linked one is offered for
// its own record. Otherwise stageBody returns nullopt and must leave the state untouched.
TEST(WritingStagingTest, OnlyAFirstManualChoiceOrTheLinkedRecordIsOffered)
{
    WritingPreferenceState chosen = stateWith(std::nullopt);
    chosen.hasLocalChoice = true;
    const auto first = WritingSync::stageBody(chosen, device());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->baseline, std::nullopt);
    EXPECT_FALSE(first->removed);
    EXPECT_EQ(first->value, style(WS::email));
    EXPECT_EQ(WritingSync::loadLink(chosen)->recordID, first->id);
    // The first staging wrote the new record id into the link. Staging again reuses it; a fresh id
    // each time would create a second record for the same preference.
    const auto again = WritingSync::stageBody(chosen, device());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first->id);

    WritingSyncLink held = link(writingRecord(10, 1));
    held.heldWritingChoiceID = uuid(60);
    struct Case {
        const char* name;
        WritingPreferenceState state;
        SyncDeviceState device;
    };
    // Copied after the staging above, so this state already has a link and a local choice. The
    // automatic flag alone is what stops the offer.
    WritingPreferenceState automatic = chosen;
    automatic.automatic = true;
    const std::vector<Case> none {
        { "no local choice", stateWith(std::nullopt), device() },
        { "automatic", automatic, device() },
        { "two active records", chosen, deviceWith({ writingRecord(10, 1), writingRecord(11, 1) }) },
        { "one active record and no link", stateWith(std::nullopt), deviceWith({ writingRecord(10, 1) }) },
        { "a held choice", linked(held), deviceWith({ writingRecord(10, 1) }) },
        { "another account", linked(link(std::nullopt, uuid(2))), device() },
    };
    // Each case is copied because stageBody can write a link into the state it is given.
    for (Case c : none) {
        const WritingPreferenceState before = c.state;
        EXPECT_EQ(WritingSync::stageBody(c.state, c.device), std::nullopt) << c.name;
        EXPECT_EQ(c.state, before) << c.name;
    }
    // Having the same style as the baseline does not prevent the offer. The baseline travels with
    // the candidate, so the two can be compared later.
    WritingPreferenceState synced = syncedAt(writingRecord(10, 1));
    const auto linkedCandidate = WritingSync::stageBody(synced, deviceWith({ writingRecord(10, 1) }));
    ASSERT_TRUE(linkedCandidate);
    EXPECT_EQ(linkedCandidate->baseline, writingRecord(10, 1));
}

// The store works in a subfolder of a temporary folder and is seeded with the email style and no
// link. The members must stay in this order: each is built from the one before, and the store is
// destroyed before the folder it writes to.
class WritingStoreTest : public ::testing::Test {
protected:
    WritingStoreTest() : root(folder.file(QStringLiteral("WritingPreferences"))), store(root, stateWith(std::nullopt), 0ms) { }

    bool fileExists() const { return QFileInfo::exists(root + QStringLiteral("/writing.json")); }

    test::TemporaryFolder folder;
    QString root;
    WritingPreferenceStore store;
};

// These calls run on the test's own thread, without onWorker, because each must end before the
// lock is needed. That no file appears confirms that the store was not written.
TEST_F(WritingStoreTest, DeviceStateChecksComeBeforeThePreferencesAreOpened)
{
    SyncDeviceState off = device();
    off.enabledScopes.clear();
    SyncDeviceState waiting = deviceWith({ writingRecord(10, 1) });
    SyncRemoteAdoption pending = adoptionOf(writingRecord(10, 1), QString(64, u'a'));
    waiting.remoteAdoptions.emplace(pending.recordID, pending);
    EXPECT_EQ(writingFailureOf([&] { WritingSync::stagePreferences(store, off); }), "sync.disabled");
    EXPECT_EQ(writingFailureOf([&] { WritingSync::applyPreferences(store, off, pending); }), "sync.disabled");
    // An adoption still pending for the writing record holds staging back: nothing is offered, and
    // no failure is raised.
    EXPECT_EQ(WritingSync::stagePreferences(store, waiting), std::nullopt);
    // The adoption passed in must equal the one the device recorded. Revision 2 against the
    // recorded 1 is refused as invalidAction.
    SyncRemoteAdoption moved = pending;
    moved.remoteRevision = 2;
    EXPECT_EQ(writingFailureOf([&] { WritingSync::applyPreferences(store, waiting, moved); }), "sync.invalidAction");
    EXPECT_FALSE(fileExists());
}

// The adoption is recorded in the device state before it is applied, since applyPreferences
// refuses one that the state does not hold.
TEST_F(WritingStoreTest, ARecordedAdoptionIsAppliedOnceAndARepeatChangesNothing)
{
    const SyncRecord remote = writingRecord(10, 1, WS::social);
    SyncDeviceState d = deviceWith({ remote });
    const auto adoption = adoptionOf(remote, WritingSync::recordReview(store.seed(), d, remote).fingerprint);
    d.remoteAdoptions.emplace(adoption.recordID, adoption);
    const auto apply = [&] {
        WritingSync::applyPreferences(store, d, adoption);
        // An empty callback turns withLock into a read: it returns the stored state as it stands
        // after the call.
        const auto read = [](WritingPreferenceState&) { };
        return WritingSync::withLock(store, false, read);
    };
    // The seed is first written as it is, so the review above still matches what is stored.
    onWorker([&] { return WritingSync::withLock(store, false, [](WritingPreferenceState&) { }); });
    const WritingPreferenceState first = onWorker(apply);
    EXPECT_EQ(first.style, WritingPreferenceStyle::social);
    EXPECT_EQ(onWorker(apply), first);
}

// In the outcome column { 1, {} } means the state changed to follow the device, { 0, { ids } }
// means it was left alone and those records are reported, and {} means there was nothing to do.
// Failure rows carry no style, because only the unchanged state is checked for them.
TEST(WritingReconcileTest, EachCaseTakesFollowsLeavesOrReports)
{
    const SyncRecord base = writingRecord(10, 1, WS::email);
    const SyncRecord newer = writingRecord(10, 2, WS::message);
    WritingSyncLink heldLink = link(base);
    heldLink.heldWritingChoiceID = uuid(60);
    WritingPreferenceState changedLocally = syncedAt(base);
    // The baseline says email, so "notes" makes this a local change. When the remote record has
    // changed as well, neither side may win silently.
    changedLocally.style = WritingPreferenceStyle::notes;
    changedLocally.hasLocalChoice = true;
    WritingPreferenceState choseEmail = stateWith(std::nullopt);
    choseEmail.hasLocalChoice = true;
    // The record is still active on the device although its deletion is confirmed at revision 2.
    // Reconciling reports it and does not follow it.
    SyncDeviceState confirmedDeletion = deviceWith({ base });
    SyncPrivacyDeletion deletion { uuid(70), kRecord, kWriting, 1, SyncPrivacyReceipt { kAccount, kRecord, SyncPrivacyReceipt::Status::deleted, 2, 5.0 } };
    confirmedDeletion.privacyDeletions.emplace(deletion.id, deletion);
    WritingSyncLink markedLink = link();
    // The marker stands for a deletion at revision 4. A record at 3 has not caught up and is
    // reported, the deletion at 4 meets the marker, and a record at 5 is newer, so its style is
    // taken.
    markedLink.privacyMarker = PrivacyMarker { uuid(70), SyncPrivacyReceipt { kAccount, kRecord, SyncPrivacyReceipt::Status::deleted, 4, 5.0 }, std::nullopt };
    struct Case {
        const char* name;
        WritingPreferenceState state;
        SyncDeviceState device;
        std::string failure;
        LibrarySyncOutcome outcome;
        std::optional<WritingPreferenceStyle> style;
    };
    using St = WritingPreferenceStyle;
    // A row can count as changed with the style still email: moving the baseline from revision 1
    // to 2 is itself a change. Against a baseline at 5, a record at 4 is outOfOrder; the same
    // revision with other content is inconsistentRevision.
    const std::vector<Case> cases {
        { "another account", linked(link(base, uuid(2), kRecord)), deviceWith({ newer }), "none", {}, St::email },
        { "a held choice", linked(heldLink), deviceWith({ newer }), "none", { 0, { kRecord } }, St::email },
        { "a confirmed deletion", syncedAt(base), confirmedDeletion, "none", { 0, { kRecord } }, St::email },
        { "two active records", syncedAt(base), deviceWith({ newer, writingRecord(11, 1) }), "none", { 0, { kRecord, uuid(11) } }, St::email },
        { "no link, no local choice", stateWith(std::nullopt), deviceWith({ newer }), "none", { 1, {} }, St::message },
        { "no link, another local choice", choseEmail, deviceWith({ newer }), "none", { 0, { kRecord } }, St::email },
        { "changed locally and remotely", changedLocally, deviceWith({ newer }), "none", { 0, { kRecord } }, St::notes },
        { "unchanged locally", syncedAt(base), deviceWith({ newer }), "none", { 1, {} }, St::message },
        { "already in step", syncedAt(base), deviceWith({ base }), "none", {}, St::email },
        { "same style, older baseline", syncedAt(base), deviceWith({ writingRecord(10, 2, WS::email) }), "none", { 1, {} }, St::email },
        { "deleted elsewhere", syncedAt(base), deviceWith({ deletedWriting(10, 2, WS::email) }), "none", { 1, {} }, St::light },
        { "deleted after a local change", changedLocally, deviceWith({ deletedWriting(10, 2, WS::email) }), "none", { 0, { kRecord } }, St::notes },
        { "marker met by the deletion", linked(markedLink), deviceWith({ deletedWriting(10, 4, WS::email, 5) }), "none", { 1, {} }, St::email },
        { "marker met by a later record", linked(markedLink), deviceWith({ writingRecord(10, 5, WS::message) }), "none", { 1, {} }, St::message },
        { "marker not met yet", linked(markedLink), deviceWith({ writingRecord(10, 3) }), "none", { 0, { kRecord } }, St::email },
        { "older than the baseline", syncedAt(writingRecord(10, 5)), deviceWith({ writingRecord(10, 4) }), "sync.outOfOrder", {}, std::nullopt },
        { "same revision, other content", syncedAt(base), deviceWith({ writingRecord(10, 1, WS::social) }), "sync.inconsistentRevision", {}, std::nullopt },
        { "deletion older than the baseline", syncedAt(writingRecord(10, 5)), deviceWith({ deletedWriting(10, 4, WS::email) }), "sync.outOfOrder", {}, std::nullopt },
        { "deletion at the baseline's revision", syncedAt(writingRecord(10, 2)), deviceWith({ deletedWriting(10, 2, WS::email) }), "sync.inconsistentRevision", {}, std::nullopt },
    };
    for (Case c : cases) {
        const WritingPreferenceState before = c.state;
        LibrarySyncOutcome outcome;
        EXPECT_EQ(writingFailureOf([&] { outcome = WritingSync::reconcile(c.state, c.device); }), c.failure) << c.name;
        // A failed reconcile must leave no trace in the state. Leaving the loop body here also
        // keeps the empty style of these rows from being dereferenced below.
        if (c.failure != "none") {
            EXPECT_EQ(c.state, before) << c.name;
            continue;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(c.state.style, *c.style) << c.name;
        EXPECT_EQ(c.state.automatic, before.automatic) << c.name;
        // With nothing changed the state must be identical, even when records were reported. After
        // a change, a second run against the same device must find nothing left, so one pass
        // settles it.
        if (outcome.changed == 0)
            EXPECT_EQ(c.state, before) << c.name;
        else
            EXPECT_EQ(WritingSync::reconcile(c.state, c.device), LibrarySyncOutcome {}) << c.name;
    }
}

// The deletion resets the style only if it still equals the baseline, no choice is held and the
// deletion is not older than that baseline. Otherwise it is refused as conflictPending and the
// state stays as it was.
TEST(WritingPrivacyTest, AnAutomaticDeletionFollowsOnlyAnUnchangedStyleAndOnlyOnce)
{
    const SyncRecord base = writingRecord(10, 3, WS::email);
    const SyncDeviceState d = deviceWith({ base });
    const SyncPrivacyDeletion deletion { uuid(70), kRecord, kWriting, 3, SyncPrivacyReceipt { kAccount, kRecord, SyncPrivacyReceipt::Status::deleted, 4, 5.0 } };
    const PrivacyMarker marker { deletion.id, *deletion.receipt, std::nullopt };

    WritingPreferenceState changed = syncedAt(base);
    // Only the style is altered, not the local-choice flag, so the difference from the baseline is
    // what blocks the deletion.
    changed.style = WritingPreferenceStyle::notes;
    WritingSyncLink heldLink = link(base);
    heldLink.heldWritingChoiceID = uuid(60);
    SyncPrivacyDeletion older = deletion;
    // Base revision 2 lies below the baseline's 3: the deletion was decided on an earlier record
    // than the one synced here.
    older.baseRevision = 2;
    const std::vector<std::tuple<const char*, WritingPreferenceState, SyncPrivacyDeletion>> refused {
        { "style changed", changed, deletion },
        { "choice held", linked(heldLink), deletion },
        { "deletion older than the baseline", syncedAt(base), older },
    };
    for (const auto& [name, state, del] : refused) {
        WritingPreferenceState s = state;
        EXPECT_EQ(writingFailureOf([&] { WritingSync::applyPrivacyDeletion(s, std::nullopt, d, del, marker); }), "sync.conflictPending") << name;
        EXPECT_EQ(s, state) << name;
    }
    SyncPrivacyDeletion elsewhere = deletion;
    elsewhere.recordID = uuid(11);
    for (WritingPreferenceState untouched : { stateWith(std::nullopt), syncedAt(base) }) {
        const WritingPreferenceState before = untouched;
        // The state without a link gets the real deletion, and the linked one gets a deletion of
        // record 11. Neither concerns the state it meets, so both pass without a failure or a
        // change.
        WritingSync::applyPrivacyDeletion(untouched, std::nullopt, d, before.syncMetadata ? elsewhere : deletion, marker);
        EXPECT_EQ(untouched, before);
    }

    WritingPreferenceState s = syncedAt(base);
    s.hasLocalChoice = true;
    WritingSync::applyPrivacyDeletion(s, std::nullopt, d, deletion, marker);
    EXPECT_EQ(s.style, WritingPreferenceStyle::light);
    EXPECT_FALSE(s.hasLocalChoice);
    // The marker takes the baseline's place in the link. Applying the same deletion again then
    // finds it already done and leaves the state equal.
    EXPECT_EQ(WritingSync::loadLink(s)->privacyMarker, marker);
    EXPECT_EQ(WritingSync::loadLink(s)->baseline, std::nullopt);
    const WritingPreferenceState once = s;
    WritingSync::applyPrivacyDeletion(s, std::nullopt, d, deletion, marker);
    EXPECT_EQ(s, once);
}

// The device must hold this exact deletion with a finished answer, and the preference must be
// linked to the same record on the same account. Finished means deleted or notFound here; a
// conflict is an answer but not a completed deletion.
TEST(WritingPrivacyTest, APrivacyReviewNeedsAHeldFinishedDeletionOfTheLinkedRecord)
{
    const SyncRecord base = writingRecord(10, 3, WS::email);
    const SyncPrivacyReceipt receipt { kAccount, kRecord, SyncPrivacyReceipt::Status::deleted, 4, 5.0 };
    const SyncPrivacyDeletion deletion { uuid(70), kRecord, kWriting, 3, receipt };
    // Holds exactly the deletion it is given, so a row can have the device hold one form and pass
    // another to the review.
    const auto holding = [&](SyncPrivacyDeletion held) {
        SyncDeviceState d = deviceWith({ base });
        d.privacyDeletions.emplace(held.recordID, held);
        return d;
    };
    SyncPrivacyDeletion unanswered = deletion;
    unanswered.receipt.reset();
    SyncPrivacyDeletion refused = deletion;
    refused.receipt = SyncPrivacyReceipt { kAccount, kRecord, SyncPrivacyReceipt::Status::conflict, 4, std::nullopt };
    SyncPrivacyDeletion notFound = deletion;
    notFound.receipt = SyncPrivacyReceipt { kAccount, kRecord, SyncPrivacyReceipt::Status::notFound, std::nullopt, std::nullopt };
    SyncPrivacyDeletion vocabularyDeletion = deletion;
    vocabularyDeletion.kind = SyncValue::Kind::vocabulary;
    // The record under this id is a vocabulary entry too, so record and deletion agree. The
    // refusal then comes from the kind not being the writing preference.
    SyncDeviceState vocabularyHeld = device();
    vocabularyHeld.replica.records.emplace(kRecord, active(10, 3, vocabulary(QStringLiteral("w"))));
    vocabularyHeld.privacyDeletions.emplace(kRecord, vocabularyDeletion);
    const WritingPreferenceState synced = syncedAt(base);
    struct Case {
        const char* name;
        WritingPreferenceState state;
        SyncDeviceState device;
        SyncPrivacyDeletion deletion;
        std::string expected;
    };
    // A missing link and a link to another record both give sync.missing. A link of another
    // account has its own failure, and metadata that cannot be read is reported as corrupt, not as
    // no link.
    const std::vector<Case> cases {
        { "linked and finished", synced, holding(deletion), deletion, "none" },
        { "not found counts as finished", synced, holding(notFound), notFound, "none" },
        { "not held by the device", synced, deviceWith({ base }), deletion, "sync.invalidAction" },
        { "held with other content", synced, holding(unanswered), deletion, "sync.invalidAction" },
        { "not answered yet", synced, holding(unanswered), unanswered, "sync.invalidAction" },
        { "refused by the server", synced, holding(refused), refused, "sync.invalidAction" },
        { "another kind", synced, vocabularyHeld, vocabularyDeletion, "sync.missing" },
        { "no link", stateWith(std::nullopt), holding(deletion), deletion, "sync.missing" },
        { "linked to another record", linked(link(std::nullopt, kAccount, uuid(11))), holding(deletion), deletion, "sync.missing" },
        { "link of another account", linked(link(base, uuid(2))), holding(deletion), deletion, "sync.wrongAccount" },
        { "corrupt link", stateWith(bytes("{")), holding(deletion), deletion, "writing.corrupt" },
    };
    for (const Case& c : cases) {
        SyncLocalReview review;
        EXPECT_EQ(writingFailureOf([&] { review = WritingSync::privacyReview(c.state, c.device, c.deletion); }), c.expected) << c.name;
        if (c.expected == "none") {
            // A granted review is the same value as the plain local review, fingerprint included.
            EXPECT_EQ(review, WritingSync::localReview(c.state, kAccount)) << c.name;
        }
    }
}

// A marker with keptLocalCopy set to true turns the current style into a kept copy, listed only
// for the account in the link. Removing it needs the same copy that was listed, against a state
// not saved since.
TEST(WritingPrivacyTest, AKeptCopyIsListedAndRemovedOnlyWhileItIsTheOneReviewed)
{
    WritingSyncLink keptLink = link();
    keptLink.privacyMarker = PrivacyMarker { uuid(70), SyncPrivacyReceipt { kAccount, kRecord, SyncPrivacyReceipt::Status::deleted, 4, 5.0 }, true };
    WritingPreferenceState s = linked(keptLink);
    s.hasLocalChoice = true;
    const auto copy = WritingSync::keptCopy(s, kAccount);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->source, KeptCopy::Source::writing);
    EXPECT_EQ(copy->marker.keptLocalCopy, true);
    EXPECT_EQ(copy->value, style(WS::email));
    // Both describe the same state but have different fingerprints, so a plain local review cannot
    // pass for a review of the kept copy.
    EXPECT_NE(copy->fingerprint, WritingSync::localReview(s, kAccount).fingerprint);
    EXPECT_TRUE(WritingSync::localReview(s, kAccount).keptOnDevice);
    EXPECT_EQ(WritingSync::keptCopy(s, uuid(2)), std::nullopt);

    WritingPreferenceState saved = s;
    // Any saved setting counts, not just the style: changing leaveOutTakeBacks is enough to refuse
    // the removal.
    saved.leaveOutTakeBacks = false;
    EXPECT_EQ(writingFailureOf([&] { WritingSync::removeKeptCopy(saved, *copy, kAccount); }), "sync.inconsistentRevision");
    KeptCopy otherSource = *copy;
    otherSource.source = KeptCopy::Source::library;
    EXPECT_EQ(writingFailureOf([&] { WritingSync::removeKeptCopy(s, otherSource, kAccount); }), "sync.inconsistentRevision");

    WritingSync::removeKeptCopy(s, *copy, kAccount);
    EXPECT_EQ(s.style, WritingPreferenceStyle::light);
    EXPECT_FALSE(s.hasLocalChoice);
    EXPECT_EQ(WritingSync::keptCopy(s, kAccount), std::nullopt);
    EXPECT_FALSE(WritingSync::localReview(s, kAccount).keptOnDevice);
    // Removing the copy resets the style but keeps the marker with its request id, 70, so the link
    // still shows which deletion was carried out.
    EXPECT_EQ(WritingSync::loadLink(s)->privacyMarker->requestID, uuid(70));
}

} // namespace
