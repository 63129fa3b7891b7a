/*
 * Checks which local history changes are staged for the account and what they do to the other
 * device. The set-up brings one dictation in step on A and B, and each test then edits, removes or
 * prunes it on one side. Staging returns a count, so a second call that returns 0 shows that
 * nothing is sent twice. A change reaches the other history only in this order: stage, pass and
 * reconcile on the sender, then pass and reconcile on the receiver.
 */
#include "StoreSyncHandoffFixture.h"

#include "store/LibraryStoreError.h"
#include "sync/client/MakeSyncBindings.h"

#include "SyncFixtures.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// The id the set-up gives its dictation through made(10, ...), so both must keep the same number.
const QUuid kDictated = uuid(10);

// Absence is nullopt, which keeps a removed dictation apart from one whose text is empty.
std::optional<QString> historyText(const LibraryData& library, const QUuid& id)
{
    for (const CaptureResult& capture : library.history) {
        if (capture.id == id)
            return capture.text.toString();
    }
    return std::nullopt;
}

// Two devices that each hold one dictation of A, synced and linked on both, staged through
// the bindings as the sync model stages them.
class StoreSyncHandoffHistoryStagingTest : public StoreSyncHandoffFixture {
protected:
    void SetUp() override
    {
        StoreSyncHandoffFixture::SetUp();
        if (IsSkipped())
            return;
        // History is the only scope these tests sync, so the loader offers no writing preference
        // store.
        const WritingStoreLoader noWriting = [] { return std::optional<WritingPreferenceStore>(); };
        bindingsA.emplace(makeSyncBindings(a->store.get(), noWriting, &notifications));
        bindingsB.emplace(makeSyncBindings(b->store.get(), noWriting, &notifications));
        enable(SyncScope::history);
        for (Device* device : { &*a, &*b }) {
            // The origin is captured by value and outlives the loop. It is set before the
            // dictation is begun and committed below, so the store can ask for it while recording.
            const auto origin = device->client->captureSyncOrigin(test::waitFor(device->client->readState()));
            ASSERT_TRUE(origin);
            device->store->setSyncHistoryOrigin([origin] { return origin; });
        }
        // Eight days old: a seven-day retention prunes it.
        const CaptureResult dictated = made(10, QStringLiteral("Dictated on A."), clock.date() - 8 * 86400);
        // Eight days are 691,200 seconds against the 604,800 of seven days, so the dictation is
        // past that retention by a full day.
        a->store->beginCapture(dictated.id);
        ASSERT_TRUE(test::waitFor(a->store->commitDictation(dictated)));
        ASSERT_TRUE(test::waitFor(a->store->save()));
        ASSERT_EQ(stageOnA(), 1);
        // A goes first: its pass sends the record that B's pass then pulls.
        passAndApply(*a);
        passAndApply(*b);
        ASSERT_EQ(historyText(b->store->data(), kDictated), QStringLiteral("Dictated on A."));
        ASSERT_EQ(stageOnA(), 0) << "nothing to stage once both are in step";
    }

    // The count is of what this call staged, not of all that is pending. A refusal or failure
    // comes out of the wait as an exception, which the tests below catch.
    int stageOnA() { return test::waitFor(bindingsA->stageHistory(a->client, {})); }
    int stageOnB() { return test::waitFor(bindingsB->stageHistory(b->client, {})); }

    // The pass's order after staging: send and pull, then the history brought in line.
    static LibrarySyncOutcome passAndApply(Device& device)
    {
        device.passUntilDone(SyncScope::history);
        return test::waitFor(device.handoff->reconcileHistory(device.client));
    }

    void editOn(Device& device, const QString& text)
    {
        // An edit the store reports as no change fails here, since the counts that follow would
        // then mean nothing.
        const DictationEditOutcome edited = test::waitFor(device.store->saveTranscriptEdit(kDictated, text, false));
        ASSERT_TRUE(edited.changed);
    }

    std::optional<SyncBindings> bindingsA;
    std::optional<SyncBindings> bindingsB;
};

TEST_F(StoreSyncHandoffHistoryStagingTest, ATranscriptEditedOnOneDeviceReachesTheOthersHistory)
{
    editOn(*a, QStringLiteral("Edited on A."));
    // The first call turns the edit into a pending change. The second finds that change already
    // there and returns 0, before any pass has run.
    EXPECT_EQ(stageOnA(), 1);
    EXPECT_EQ(stageOnA(), 0) << "staged already";
    passAndApply(*a);
    EXPECT_EQ(passAndApply(*b).changed, 1);

    for (const LibraryData& library : { b->store->data(), b->libraryOnDisk() })
        EXPECT_EQ(historyText(library, kDictated), QStringLiteral("Edited on A."));
    EXPECT_EQ(stageOnA(), 0) << "the link is in step with the edit";
    EXPECT_TRUE(test::waitFor(a->handoff->pendingHistoryUploads()).empty());
    // B's reconcile wrote the text into its history, yet staging does not take it for an edit of
    // B's own. Otherwise the two devices would send the same text back and forth.
    EXPECT_EQ(stageOnB(), 0) << "a received text is no edit to send back";
    EXPECT_EQ(passAndApply(*b).changed, 0);
}

TEST_F(StoreSyncHandoffHistoryStagingTest, ADictationRemovedEverywhereOnOneDeviceLeavesTheOther)
{
    test::waitFor(a->store->removeHistory(kDictated));
    ASSERT_FALSE(historyText(a->store->data(), kDictated));
    // The dictation is already gone from A's history, so the staging works from the removal and
    // not from a capture it can still read.
    EXPECT_EQ(stageOnA(), 1);
    EXPECT_EQ(stageOnA(), 0) << "staged already";
    passAndApply(*a);
    EXPECT_EQ(passAndApply(*b).changed, 1);

    EXPECT_FALSE(historyText(b->store->data(), kDictated));
    EXPECT_FALSE(historyText(b->libraryOnDisk(), kDictated));
    EXPECT_EQ(stageOnA(), 0) << "the record is deleted; nothing is sent again";
    EXPECT_EQ(stageOnB(), 0);
}

TEST_F(StoreSyncHandoffHistoryStagingTest, ADictationTheRetentionPrunedStaysOnTheOther)
{
    // The dictation leaves A's history just as in the removal test, but through the retention. The
    // count of 0 is what tells the two apart: a removal stages 1.
    test::waitFor(a->store->setHistoryRetention(HistoryRetention::sevenDays));
    ASSERT_FALSE(historyText(a->store->data(), kDictated));
    EXPECT_EQ(stageOnA(), 0) << "only a removal the user asked for is sent everywhere";
    passAndApply(*a);
    passAndApply(*b);
    EXPECT_EQ(historyText(b->store->data(), kDictated), QStringLiteral("Dictated on A."));
}

TEST_F(StoreSyncHandoffHistoryStagingTest, AnEditRacingTheOthersEditBecomesAConflictAndKeepsBothTexts)
{
    editOn(*b, QStringLiteral("Edited on B."));
    EXPECT_EQ(stageOnB(), 1);
    // Only the pass runs, without a reconcile: B's edit has to be on the server before A sends its
    // own.
    b->passUntilDone(SyncScope::history);

    // A has not pulled B's edit: its own goes out against the revision B replaced.
    editOn(*a, QStringLiteral("Edited on A."));
    EXPECT_EQ(stageOnA(), 1);
    const LibrarySyncOutcome applied = passAndApply(*a);

    // The conflict shows in two places: in A's replica after the pass, and in the outcome of the
    // reconcile, which leaves A's text alone.
    EXPECT_TRUE(test::waitFor(a->client->readState()).replica.conflicts.contains(kDictated));
    EXPECT_TRUE(applied.conflicts.contains(kDictated));
    for (const LibraryData& library : { a->store->data(), a->libraryOnDisk() })
        EXPECT_EQ(historyText(library, kDictated), QStringLiteral("Edited on A.")) << "the edit is not lost";
    EXPECT_EQ(stageOnA(), 0) << "the conflict waits for the user";
    passAndApply(*b);
    EXPECT_EQ(historyText(b->store->data(), kDictated), QStringLiteral("Edited on B."));
}

TEST_F(StoreSyncHandoffHistoryStagingTest, ABusyStoreRefusesTheStagingAndStagesNothing)
{
    editOn(*a, QStringLiteral("Edited on A."));
    const SyncDeviceState before = test::waitFor(a->client->readState());
    {
        // The hold lasts to the end of this block, so the staging after it meets a free store.
        const std::unique_ptr<LibraryBusyHold> hold = test::waitFor(a->store->sync().holdBusy());
        try {
            stageOnA();
            ADD_FAILURE() << "staged while busy";
        } catch (const LibraryStoreError& refused) {
            EXPECT_EQ(refused.libraryError(), LibraryError::unavailable);
        }
    }
    // Compares the whole device state, so a partly recorded staging would show as well.
    EXPECT_EQ(test::waitFor(a->client->readState()), before);
    EXPECT_EQ(stageOnA(), 1) << "once the store is free";
}

TEST_F(StoreSyncHandoffHistoryStagingTest, AFailingLaterUpdateEndsTheStagingAndKeepsWhatEarlierOnesStaged)
{
    // Gives the staging two things to send: this removal, and below a capture that cannot be
    // staged.
    test::waitFor(a->store->removeHistory(kDictated));
    const std::optional<CaptureSyncOrigin> origin = a->client->captureSyncOrigin(test::waitFor(a->client->readState()));
    a->change([&](LibraryData& library) {
        CaptureResult twice = made(20, QStringLiteral("Written twice."), clock.date());
        // made() sets no origin, so the stamp is put on by hand to make the capture one of this
        // account's.
        twice.localSyncOrigin = origin;
        // The same id twice in the history is what makes the staging fail with invalidRecord.
        library.history.insert(library.history.begin(), twice);
        library.history.insert(library.history.begin(), twice);
    });
    EXPECT_EQ(syncFailureOf([&] { stageOnA(); }), SyncFailure::invalidRecord);

    const SyncDeviceState state = test::waitFor(a->client->readState());
    ASSERT_TRUE(state.replica.pending.contains(kDictated)) << "the removal's update stays written";
    EXPECT_TRUE(std::holds_alternative<SyncMutation::Delete>(state.replica.pending.at(kDictated).action));
    // The failed update leaves no trace of its own, while the removal written before it stays
    // pending.
    EXPECT_FALSE(state.replica.pending.contains(uuid(20)));
}

} // namespace
