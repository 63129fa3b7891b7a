/*
 * Takes B through the user's decisions about synced history: settling conflicts, choosing older
 * dictations for sync, and answering deletions made everywhere. Most tests first bring a dictation
 * from A to B, or send an archived one from B. They then obtain a review or a page from the
 * hand-off and pass it back with the decision. The hand-off checks that review against the current
 * state, so a stale or foreign one is refused. Tests compare the device state, the library in
 * memory and the file on disk, since a refusal must leave them as they were and a success must
 * bring them in line.
 */
#include "StoreSyncHandoffFixture.h"

#include "store/LibraryStoreError.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/LibraryDecisions.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

class StoreSyncHandoffHistoryTest : public StoreSyncHandoffFixture {
protected:
    // History on, a dictation made on A, and its record linked to B's recent history.
    void syncDictationToB()
    {
        enable(SyncScope::history);
        // The origin has to be set before the capture begins, so that the dictation is recorded as
        // made under this account and stageNewDictations finds it.
        const std::optional<CaptureSyncOrigin> origin
            = a->client->captureSyncOrigin(test::waitFor(a->client->readState()));
        a->store->setSyncHistoryOrigin([origin] { return origin; });
        a->store->beginCapture(uuid(10));
        ASSERT_TRUE(
            test::waitFor(a->store->commitDictation(made(10, QStringLiteral("Said on A."), clock.date() - 60))));
        ASSERT_TRUE(test::waitFor(a->store->save()));
        ASSERT_EQ(test::waitFor(a->handoff->stageNewDictations(a->client)), 1);
        // A sends before B pulls. B's reconcile then brings the one record into its recent
        // history, hence a change count of 1.
        a->passUntilDone(SyncScope::history);
        b->passUntilDone(SyncScope::history);
        ASSERT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, 1);
    }

    // Gives an empty string for an absent dictation, which is how the tests below read a removal.
    // It cannot tell that from a dictation with empty text.
    static QString textOf(const LibraryData& library, int id)
    {
        for (const CaptureResult& capture : library.history) {
            if (capture.id == uuid(id))
                return capture.text.toString();
        }
        return {};
    }

    void editOnB(const QString& text)
    {
        // Changes the text straight in the library and leaves the sync link alone. The link still
        // describes the text that was synced, so the capture now differs from its record, and
        // nothing is staged.
        b->change([&](LibraryData& library) {
            for (std::size_t i = 0; i < library.history.size(); ++i) {
                if (library.history[i].id == uuid(10))
                    library.history.edit(i).text = text;
            }
        });
    }

    // B asks the account to delete the record; the deletion comes back with its receipt.
    SyncPrivacyDeletion deleteEverywhereOnB(int id)
    {
        SyncClient& client = *b->client;
        // The review is made from the state as stored and then passed to the request. This acts on
        // the account only: B's own copy stays until a deletion is applied or resolved.
        test::waitFor(client.requestDeletion(test::waitFor(
            client.store()->read([&](const SyncDeviceState& s) { return client.deletionReview(s, uuid(id)); }))));
        // at() throws if the request left no deletion for this id, so a test cannot go on without
        // one.
        return test::waitFor(client.readState()).privacyDeletions.at(uuid(id));
    }

    void archiveOnB(const std::vector<CaptureResult>& captures)
    {
        // The insert goes to the archive directly, behind the store's count of imported
        // dictations, so a recount has to follow.
        test::waitFor(b->store->archive().insert(captures));
        (void)test::waitFor(b->store->sync().recountImported());
    }

    SyncDeviceState stateOfB() { return test::waitFor(b->client->readState()); }

    QByteArray libraryBytesOfB() const
    {
        QFile file(b->libraryPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // An archived capture of B chosen from its page, sent, and linked by B's next pass.
    void syncArchivedFromB(int id)
    {
        // The capture must be in the archive before the page is read, because an include accepts
        // only ids that its page shows.
        archiveOnB({ made(id, QStringLiteral("Archived."), clock.date() - 30) });
        const HistorySelectionReview page = test::waitFor(b->handoff->reviewArchiveSelection(0, b->client));
        test::waitFor(b->handoff->includeArchiveSelection(b->client, page, { uuid(id) }));
        b->passUntilDone(SyncScope::history);
        (void)test::waitFor(b->handoff->reconcileHistory(b->client));
    }

    // The dictation deleted everywhere at B's request, and B's copy kept on B.
    void keepOnB(int id)
    {
        // Needs a record of this id on the account and a copy on B. Without a local value there is
        // nothing to keep, and the resolve is refused as missing.
        const SyncPrivacyDeletion deletion = deleteEverywhereOnB(id);
        const SyncPrivacyLocalReview review = test::waitFor(b->handoff->reviewHistoryPrivacyLocal(b->client, deletion));
        test::waitFor(b->handoff->resolveHistoryPrivacyLocal(b->client, review, SyncPrivacyLocalChoice::keepOnDevice));
    }
};

TEST_F(StoreSyncHandoffHistoryTest, TakingTheCloudsCopyReplacesTheLocalEditAndCompletesTheAdoption)
{
    syncDictationToB();
    editOnB(QStringLiteral("Edited on B."));
    // No record has this id, so there is nothing to review.
    EXPECT_EQ(failureOf(b->handoff->historyConflictReview(b->client, uuid(404))), "SyncFailure.missing");
    const SyncConflictReview review = test::waitFor(b->handoff->historyConflictReview(b->client, uuid(10)));
    ASSERT_TRUE(review.local.value);
    EXPECT_FALSE(b->store->libraryBusy());

    // A copy that differs only in its client id, so the refusal can come from nothing else.
    SyncConflictReview foreign = review;
    foreign.clientID = uuid(77);
    const SyncDeviceState before = stateOfB();
    EXPECT_EQ(failureOf(b->handoff->adoptHistoryConflictCloud(b->client, foreign)), "SyncFailure.wrongAccount");
    // This edit makes the review taken above outdated: it holds "Edited on B." while the library
    // now says "Edited again.".
    editOnB(QStringLiteral("Edited again."));
    EXPECT_EQ(failureOf(b->handoff->adoptHistoryConflictCloud(b->client, review)), "SyncFailure.inconsistentRevision")
        << "the local side moved on since the review";
    // Covers both refusals at once, since the state was read before the first of them.
    EXPECT_EQ(stateOfB(), before) << "nothing recorded";

    // A new review of the current text is needed; the refused one cannot be used again.
    const SyncConflictReview fresh = test::waitFor(b->handoff->historyConflictReview(b->client, uuid(10)));
    const qint64 revision = b->store->historyRevision();
    const SyncRemoteAdoption adoption = test::waitFor(b->handoff->adoptHistoryConflictCloud(b->client, fresh));
    EXPECT_EQ(adoption.recordID, uuid(10));
    // Disk and memory are checked apart, because an adoption must both write the library and
    // publish it.
    EXPECT_EQ(textOf(b->libraryOnDisk(), 10), QStringLiteral("Said on A."));
    EXPECT_EQ(textOf(b->store->data(), 10), QStringLiteral("Said on A."));
    EXPECT_GT(b->store->historyRevision(), revision);
    const SyncDeviceState after = stateOfB();
    // The adoption is recorded in the device state first and cleared once the capture is written.
    // An entry left here would mean unfinished work.
    EXPECT_FALSE(after.remoteAdoptions.contains(uuid(10))) << "completed";
    EXPECT_FALSE(after.replica.pending.contains(uuid(10)));
    EXPECT_EQ(failureOf(b->handoff->adoptHistoryConflictCloud(b->client, fresh)), "SyncFailure.inconsistentRevision")
        << "a stale review";
    EXPECT_FALSE(b->store->libraryBusy());
}

TEST_F(StoreSyncHandoffHistoryTest, AnAdoptionRecordedEarlierIsCarriedOutByItself)
{
    syncDictationToB();
    editOnB(QStringLiteral("Edited on B."));
    const SyncConflictReview review = test::waitFor(b->handoff->historyConflictReview(b->client, uuid(10)));
    // Recorded, then cut short before the capture was written.
    const SyncRemoteAdoption adoption = test::waitFor(b->client->store()->update(b->client->lease()->fence(), {},
        [&](SyncDeviceState& s) { return b->client->adoptConflictCloud(s, review, review.local); }));
    // Only the device state has changed so far. This is the point a stop between the two writes
    // would leave behind: the adoption is recorded and the file still has the old text.
    ASSERT_EQ(textOf(b->libraryOnDisk(), 10), QStringLiteral("Edited on B."));
    // Carries on from the recorded adoption alone, without a new review. The second call below
    // fails because the first one cleared that record.
    test::waitFor(b->handoff->adoptHistoryRecordFenced(b->client, adoption));
    EXPECT_EQ(textOf(b->libraryOnDisk(), 10), QStringLiteral("Said on A."));
    EXPECT_FALSE(stateOfB().remoteAdoptions.contains(uuid(10)));
    EXPECT_EQ(failureOf(b->handoff->adoptHistoryRecordFenced(b->client, adoption)), "SyncFailure.invalidAction")
        << "completed already";
    EXPECT_FALSE(b->store->libraryBusy());
}

TEST_F(StoreSyncHandoffHistoryTest, KeepingTheLocalCopyStagesItOverTheRecord)
{
    syncDictationToB();
    editOnB(QStringLiteral("Edited on B."));
    const SyncConflictReview review = test::waitFor(b->handoff->historyConflictReview(b->client, uuid(10)));
    // Unlike taking the cloud's copy, this leaves the library as it is and records a pending
    // change that a later pass sends.
    test::waitFor(b->handoff->resolveHistoryConflictUseLocal(b->client, review));
    const SyncDeviceState state = stateOfB();
    ASSERT_TRUE(state.replica.pending.contains(uuid(10)));
    // The pending change has to be a put that carries the edited text, not a deletion.
    const SyncValue* put = state.replica.pending.at(uuid(10)).putValue();
    ASSERT_TRUE(put);
    EXPECT_EQ(std::get<SyncValue::Dictation>(put->payload()).text, QStringLiteral("Edited on B."));
    EXPECT_EQ(textOf(b->libraryOnDisk(), 10), QStringLiteral("Edited on B."));
}

TEST_F(StoreSyncHandoffHistoryTest, ACaptureInBothSourcesIsOfferedOnNeitherPage)
{
    enable(SyncScope::history);
    // Capture 1 is recent only, 2 is in both sources and 3 is archived only. The recent page must
    // therefore hold just 1 and the archive page just 3.
    b->change([&](LibraryData& library) {
        library.history.push_back(made(1, QStringLiteral("Recent only."), clock.date() - 10));
        library.history.push_back(made(2, QStringLiteral("In both."), clock.date() - 20));
    });
    archiveOnB({ made(2, QStringLiteral("In both."), clock.date() - 20),
        made(3, QStringLiteral("Archived only."), clock.date() - 30) });
    // Keeps the order of the page, so the comparisons below check order as well as content.
    const auto ids = [](const HistorySelectionReview& review) {
        std::vector<QUuid> found;
        for (const CaptureResult& capture : review.captures)
            found.push_back(capture.id);
        return found;
    };
    const HistorySelectionReview recent = test::waitFor(b->handoff->reviewRecentSelection(0, b->client));
    EXPECT_EQ(ids(recent), (std::vector { uuid(1) }));
    const HistorySelectionReview archive = test::waitFor(b->handoff->reviewArchiveSelection(0, b->client));
    EXPECT_EQ(archive.source, HistorySelectionReview::Source::archive);
    EXPECT_EQ(ids(archive), (std::vector { uuid(3) }));
    EXPECT_FALSE(archive.hasMore);
    // Offsets out of range are refused with an error, not answered with an empty page. Zero is
    // accepted above.
    for (const qint64 offset : { qint64(-1), qint64(200'001) }) {
        try {
            (void)test::waitFor(b->handoff->reviewArchiveSelection(offset, b->client));
            ADD_FAILURE() << offset << " accepted";
        } catch (const LibraryStoreError& refused) {
            EXPECT_EQ(refused.libraryError(), LibraryError::unavailable) << offset;
        }
    }
    EXPECT_FALSE(b->store->libraryBusy());
}

TEST_F(StoreSyncHandoffHistoryTest, IncludesStampAndStageAllOrNothing)
{
    enable(SyncScope::history);
    b->change([&](LibraryData& library) {
        library.history.push_back(made(1, QStringLiteral("Recent one."), clock.date() - 10));
        library.history.push_back(made(2, QStringLiteral("Recent two."), clock.date() - 20));
    });
    archiveOnB({ made(3, QStringLiteral("Archived."), clock.date() - 30) });
    // Both pages are read before the state and file are recorded, and they are used again after
    // the refusals.
    const HistorySelectionReview recent = test::waitFor(b->handoff->reviewRecentSelection(0, b->client));
    const HistorySelectionReview archive = test::waitFor(b->handoff->reviewArchiveSelection(0, b->client));
    const SyncDeviceState before = stateOfB();
    const QByteArray libraryBefore = [&] {
        QFile file(b->libraryPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();

    // A page is valid only for the include of its own source, even when the chosen id is on it.
    EXPECT_EQ(
        failureOf(b->handoff->includeRecentSelection(b->client, archive, { uuid(3) })), "SyncFailure.invalidAction");
    EXPECT_EQ(
        failureOf(b->handoff->includeArchiveSelection(b->client, recent, { uuid(1) })), "SyncFailure.invalidAction");
    EXPECT_EQ(
        failureOf(b->handoff->includeRecentSelection(b->client, recent, { uuid(99) })), "SyncFailure.invalidAction")
        << "not on the page";
    HistorySelectionReview foreign = recent;
    foreign.accountID = uuid(77);
    EXPECT_EQ(
        failureOf(b->handoff->includeRecentSelection(b->client, foreign, { uuid(1) })), "SyncFailure.wrongAccount");
    // Imported into the archive after the page was shown.
    archiveOnB({ made(2, QStringLiteral("Recent two."), clock.date() - 20) });
    // Capture 2 is now in both sources and can no longer be included. Capture 1 is still fine, but
    // it must not be stamped or staged either, because the two were asked for together.
    EXPECT_EQ(failureOf(b->handoff->includeRecentSelection(b->client, recent, { uuid(1), uuid(2) })),
        "SyncFailure.inconsistentRevision");
    EXPECT_EQ(stateOfB(), before) << "nothing staged";
    {
        QFile file(b->libraryPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), libraryBefore) << "nothing stamped";
    }

    const qint64 revision = b->store->historyRevision();
    // The same page still works for capture 1 alone: what changed since it was shown concerns
    // capture 2. The archive page likewise still works for capture 3, although the archive has
    // grown.
    test::waitFor(b->handoff->includeRecentSelection(b->client, recent, { uuid(1) }));
    test::waitFor(b->handoff->includeArchiveSelection(b->client, archive, { uuid(3) }));
    // One step of the revision for each include, also for the one that stamps only the archive.
    EXPECT_EQ(b->store->historyRevision(), revision + 2);
    // Capture 1 was stamped and staged since the page was read, so repeating the include is
    // refused and does not stage it twice.
    EXPECT_EQ(failureOf(b->handoff->includeRecentSelection(b->client, recent, { uuid(1) })),
        "SyncFailure.inconsistentRevision")
        << "a stale page";
    EXPECT_EQ(failureOf(b->handoff->includeArchiveSelection(b->client, archive, { uuid(3) })),
        "SyncFailure.inconsistentRevision");
    const SyncDeviceState after = stateOfB();
    // Both sources end alike in the device state: a pending change and an enrolment for each
    // chosen capture.
    for (const int id : { 1, 3 }) {
        EXPECT_TRUE(after.replica.pending.contains(uuid(id))) << id;
        EXPECT_TRUE(after.history.enrolled.contains(uuid(id))) << id;
    }
    const LibraryData onDisk = b->libraryOnDisk();
    const auto stamped = std::find_if(
        onDisk.history.begin(), onDisk.history.end(), [](const CaptureResult& c) { return c.id == uuid(1); });
    ASSERT_NE(stamped, onDisk.history.end());
    ASSERT_TRUE(stamped->localSyncOrigin);
    // The stamp tells a capture chosen from existing history apart by its source, and it has to
    // reach the file.
    EXPECT_EQ(stamped->localSyncOrigin->source, CaptureSyncOrigin::Source::selectedHistory);
    EXPECT_FALSE(b->store->libraryBusy());
}

TEST_F(StoreSyncHandoffHistoryTest, ACloudDeletionOfADictationRemovesItOrKeepsItAsACopy)
{
    syncDictationToB();
    // The record is deleted on the account, while B still has its copy and has to decide about it.
    const SyncPrivacyDeletion deletion = deleteEverywhereOnB(10);
    const SyncPrivacyLocalReview review = test::waitFor(b->handoff->reviewHistoryPrivacyLocal(b->client, deletion));
    ASSERT_TRUE(review.local.value);
    SyncPrivacyLocalReview foreign = review;
    foreign.clientID = uuid(77);
    EXPECT_EQ(
        failureOf(b->handoff->resolveHistoryPrivacyLocal(b->client, foreign, SyncPrivacyLocalChoice::keepOnDevice)),
        "SyncFailure.wrongAccount");
    SyncPrivacyLocalReview empty = review;
    // Keeping needs a value. With the local one taken out the choice is refused, and the untouched
    // review still works below.
    empty.local.value.reset();
    EXPECT_EQ(failureOf(b->handoff->resolveHistoryPrivacyLocal(b->client, empty, SyncPrivacyLocalChoice::keepOnDevice)),
        "SyncFailure.missing")
        << "nothing to keep";
    test::waitFor(b->handoff->resolveHistoryPrivacyLocal(b->client, review, SyncPrivacyLocalChoice::keepOnDevice));
    EXPECT_EQ(textOf(b->libraryOnDisk(), 10), QStringLiteral("Said on A.")) << "kept on this device";

    const std::vector<KeptCopy> page = test::waitFor(b->handoff->keptCopiesPage(account, std::nullopt, 49));
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page.front().source, KeptCopy::Source::history);
    // Refreshing reads the copy again from its source. An equal fingerprint shows that it has not
    // changed since the page was read.
    const std::optional<KeptCopy> refreshed = test::waitFor(b->handoff->refreshKeptCopy(page.front(), account));
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->fingerprint, page.front().fingerprint);
    // The same copy under another source is refused as an invalid action, not looked up and
    // reported as gone.
    KeptCopy writing = page.front();
    writing.source = KeptCopy::Source::writing;
    EXPECT_EQ(failureOf(b->handoff->refreshKeptCopy(writing, account)), "SyncFailure.invalidAction");
    // Removing a kept copy takes the dictation out of the library itself. A later refresh then
    // gives no value instead of failing.
    test::waitFor(b->handoff->removeKeptCopy(page.front(), account));
    EXPECT_TRUE(textOf(b->libraryOnDisk(), 10).isEmpty());
    EXPECT_FALSE(test::waitFor(b->handoff->refreshKeptCopy(page.front(), account))) << "no longer a kept copy";
}

TEST_F(StoreSyncHandoffHistoryTest, ADeletionAppliedWithoutAChoiceTakesTheDictationOff)
{
    syncDictationToB();
    const SyncPrivacyDeletion deletion = deleteEverywhereOnB(10);
    test::waitFor(b->handoff->applyHistoryPrivacyDeletion(b->client, deletion));
    EXPECT_TRUE(textOf(b->libraryOnDisk(), 10).isEmpty());
    EXPECT_TRUE(textOf(b->store->data(), 10).isEmpty());
    EXPECT_FALSE(b->store->libraryBusy());
    // Taken after the first application, so the comparison below shows that the second one neither
    // changes the library nor raises the revision.
    const LibraryData removed = b->libraryOnDisk();
    const qint64 revision = b->store->historyRevision();
    // Until the replica shows the deletion, applying it again finds nothing to change.
    test::waitFor(b->handoff->applyHistoryPrivacyDeletion(b->client, deletion));
    EXPECT_EQ(b->libraryOnDisk(), removed);
    EXPECT_EQ(b->store->historyRevision(), revision);
}

TEST_F(StoreSyncHandoffHistoryTest, AnArchivedDictationIsReviewedAdoptedAndKeptInTheArchiveOnly)
{
    enable(SyncScope::history);
    // Puts a capture in the recent history, so the unchanged file compared below is one with
    // content.
    b->change(
        [&](LibraryData& library) { library.history.push_back(made(1, QStringLiteral("Recent."), clock.date())); });
    syncArchivedFromB(3);
    // Taken once the archived capture is synced and linked. All that follows concerns capture 3,
    // which is only in the archive, so these bytes must not change.
    const QByteArray library = libraryBytesOfB();

    const SyncConflictReview review = test::waitFor(b->handoff->historyConflictReview(b->client, uuid(3)));
    ASSERT_TRUE(review.local.value);
    EXPECT_EQ(std::get<SyncValue::Dictation>(review.local.value->payload()).text, QStringLiteral("Archived."));
    const qint64 revision = b->store->historyRevision();
    (void)test::waitFor(b->handoff->adoptHistoryConflictCloud(b->client, review));
    // The revision rises although the library file is not written, so whoever watches it learns of
    // changes in the archive too.
    EXPECT_GT(b->store->historyRevision(), revision);
    EXPECT_FALSE(stateOfB().remoteAdoptions.contains(uuid(3)));

    keepOnB(3);
    EXPECT_EQ(libraryBytesOfB(), library) << "the library file is not written";
    // The capture is still counted as imported: keeping it did not move it to the recent history.
    EXPECT_EQ(b->store->importedCount(), 1);
    const std::vector<KeptCopy> page = test::waitFor(b->handoff->keptCopiesPage(account, std::nullopt, 49));
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page.front().source, KeptCopy::Source::archive);
    const std::optional<KeptCopy> refreshed = test::waitFor(b->handoff->refreshKeptCopy(page.front(), account));
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(*refreshed, page.front());
    // With the archive file gone, refreshing must answer that there is no such copy and not fail.
    ASSERT_TRUE(QFile::remove(b->store->archive().file()));
    EXPECT_FALSE(test::waitFor(b->handoff->refreshKeptCopy(page.front(), account))) << "no archive, no copy";
}

TEST_F(StoreSyncHandoffHistoryTest, AnImportNeverChosenHereStaysInTheArchiveWhenTheOthersCopyIsDeletedEverywhere)
{
    enable(SyncScope::history);
    // The same older history imported on both computers; only B chooses it for sync.
    a->importArchived({ made(3, QStringLiteral("Archived."), clock.date() - 30) });
    syncArchivedFromB(3);
    a->passUntilDone(SyncScope::history);
    // The whole archived value of A, compared again after the deletion to show that neither the
    // capture nor its metadata changed.
    const LibraryData imported = a->archivedValue(uuid(3));
    ASSERT_EQ(imported.history.size(), 1u);
    LibrarySyncOutcome outcome = test::waitFor(a->handoff->reconcileHistory(a->client));
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_TRUE(outcome.conflicts.contains(uuid(3))) << "the record meets A's own import";

    // Applied on B, the deletion removes the archived copy, because B had chosen it and linked it
    // to the record.
    const SyncPrivacyDeletion deletion = deleteEverywhereOnB(3);
    test::waitFor(b->handoff->applyHistoryPrivacyDeletion(b->client, deletion));
    EXPECT_TRUE(b->archivedValue(uuid(3)).history.empty()) << "B's synced copy goes";
    b->passUntilDone(SyncScope::history);
    a->passUntilDone(SyncScope::history);
    // Makes sure the deletion has reached A. Without it the reconcile below would only repeat the
    // earlier conflict and prove nothing.
    ASSERT_TRUE(test::waitFor(a->client->readState()).replica.records.at(uuid(3)).isDeleted());

    // A's import carries no link to the record, so the deletion is reported as a conflict and not
    // carried out.
    outcome = test::waitFor(a->handoff->reconcileHistory(a->client));
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_TRUE(outcome.conflicts.contains(uuid(3)));
    EXPECT_EQ(a->archivedValue(uuid(3)), imported) << "never synced here, so not the account's to delete";
    EXPECT_EQ(a->store->importedCount(), 1);
    EXPECT_TRUE(a->libraryOnDisk().history.empty()) << "nor brought into the recent history";
    EXPECT_EQ(failureOf(a->handoff->historyConflictReview(a->client, uuid(3))), "SyncFailure.conflictPending");
}

TEST_F(StoreSyncHandoffHistoryTest, KeptCopiesOfTheThreeSourcesPageInKeyOrder)
{
    // Prepares one kept copy in each source: dictation 10 in the recent history, 3 in the archive
    // and word 1 in the library.
    syncDictationToB();
    syncArchivedFromB(3);
    keepOnB(10);
    keepOnB(3);
    // A word of A's on B, deleted everywhere at B's request and kept on B.
    syncWordFromA();
    b->passUntilDone(SyncScope::library);
    (void)test::waitFor(b->handoff->applyLibraryRecords(b->client));
    const SyncPrivacyDeletion deletion = deleteEverywhereOnB(1);
    const SyncDeviceState state = stateOfB();
    // The local side is reviewed against the record while B still holds the word. It then goes
    // with the keep choice into the hand-off's library step.
    const SyncLocalReview local
        = LibrarySync::localReview(b->store->data(), state.replica.records.at(uuid(1)), account);
    const SyncPrivacyLocalResolution keep { local, SyncPrivacyLocalChoice::keepOnDevice };
    // The closure is a named local because a lambda coroutine reaches its captures through the
    // closure, which must live until the task has finished. The wait below ends before it goes out
    // of scope.
    auto resolve = [&](SyncDeviceState& updated) -> QCoro::Task<void> {
        auto adopting = b->handoff->adoptRemoteLibraryChanges(updated, deletion, keep);
        co_await std::move(adopting);
    };
    test::waitFor(b->client->store()->updateAcross(nullptr, {}, resolve));

    // Builds the key a kept copy is expected to give as its id: the source, a colon, and the uuid
    // in capitals without braces.
    const auto key = [](const char* source, int id) {
        return QString::fromLatin1(source) + u':' + uuid(id).toString(QUuid::WithoutBraces).toUpper();
    };
    const auto keys = [&](std::optional<QString> cursor, int limit) {
        std::vector<QString> found;
        for (const KeptCopy& copy : test::waitFor(b->handoff->keptCopiesPage(account, std::move(cursor), limit)))
            found.push_back(copy.id());
        return found;
    };
    // The source comes first in the key, so it decides the order: archive, history, library,
    // whatever the numbers 3, 10 and 1 are.
    const std::vector<QString> all { key("archive", 3), key("history", 10), key("library", 1) };
    EXPECT_EQ(keys(std::nullopt, 49), all);
    // A limit of 1 walks the list a key at a time. The cursor is the last key already seen and is
    // not returned again, so after the last key the page is empty.
    EXPECT_EQ(keys(std::nullopt, 1), (std::vector { all[0] }));
    EXPECT_EQ(keys(all[0], 1), (std::vector { all[1] })) << "the next page after the cursor";
    EXPECT_EQ(keys(all[1], 49), (std::vector { all[2] }));
    EXPECT_TRUE(keys(all[2], 49).empty());
    // A refresh of an unchanged copy must equal the page's entry in full, in all three sources.
    for (const KeptCopy& copy : test::waitFor(b->handoff->keptCopiesPage(account, std::nullopt, 49))) {
        const std::optional<KeptCopy> refreshed = test::waitFor(b->handoff->refreshKeptCopy(copy, account));
        ASSERT_TRUE(refreshed) << copy.id().toStdString();
        EXPECT_EQ(*refreshed, copy);
    }
}

TEST_F(StoreSyncHandoffHistoryTest, HistoryOperationsAreRefusedWhileAnotherHoldsTheStoreAndClearItOnACancel)
{
    syncDictationToB();
    // The review and the deletion are obtained while the store is free, since the calls below need
    // them as arguments and a held store would refuse the review.
    const SyncConflictReview review = test::waitFor(b->handoff->historyConflictReview(b->client, uuid(10)));
    const SyncPrivacyDeletion deletion = deleteEverywhereOnB(10);
    // True only for a refusal as unavailable. A call that goes through gives false, and an
    // exception of another type leaves the lambda and fails the test.
    const auto refusal = [](auto task) {
        try {
            (void)test::waitFor(std::move(task));
        } catch (const LibraryStoreError& refused) {
            return refused.libraryError() == LibraryError::unavailable;
        }
        return false;
    };
    {
        // Each call must be refused while this hold lives, reviews included, though they only
        // read. The end of the block releases it, and the store must then no longer be busy.
        const std::unique_ptr<LibraryBusyHold> hold = test::waitFor(b->store->sync().holdBusy());
        EXPECT_TRUE(refusal(b->handoff->historyConflictReview(b->client, uuid(10))));
        EXPECT_TRUE(refusal(b->handoff->adoptHistoryConflictCloud(b->client, review)));
        EXPECT_TRUE(refusal(b->handoff->resolveHistoryConflictUseLocal(b->client, review)));
        EXPECT_TRUE(refusal(b->handoff->reviewHistoryPrivacyLocal(b->client, deletion)));
        EXPECT_TRUE(refusal(b->handoff->applyHistoryPrivacyDeletion(b->client, deletion)));
        EXPECT_TRUE(refusal(b->handoff->reviewArchiveSelection(0, b->client)));
    }
    EXPECT_FALSE(b->store->libraryBusy());

    const CancelToken token;
    // Cancelled before the call starts. The deletion is already on the account, so the text still
    // on disk shows that the cancelled step did not apply it here.
    token.cancel();
    EXPECT_EQ(failureOf(b->handoff->applyHistoryPrivacyDeletion(b->client, deletion, token)), "Cancelled");
    EXPECT_FALSE(b->store->libraryBusy()) << "cleared on every way out";
    EXPECT_EQ(textOf(b->libraryOnDisk(), 10), QStringLiteral("Said on A.")) << "nothing applied";
}

TEST_F(StoreSyncHandoffHistoryTest, ADownloadIsRefusedForADictationThePrivacyRecordRemoved)
{
    syncDictationToB();
    HistoryPrivacy privacy = b->store->privacy();
    // Only the privacy record changes through this call; the library read next is the reference
    // for the comparison at the end.
    privacy.deletedIDs.insert(uuid(10));
    test::waitFor(b->store->writeHistoryPrivacy(privacy));
    ASSERT_TRUE(b->store->privacy().deletedIDs.contains(uuid(10)));
    const LibraryData before = b->libraryOnDisk();
    SyncRemoteAdoption download;
    download.recordID = uuid(10);
    download.kind = SyncValue::Kind::dictation;
    // The adoption itself permits a download, and the step is still refused: an id listed as
    // deleted in the privacy record outweighs that permission.
    download.permitsDeviceDownload = true;
    // The step runs inside an update of the device state, and its failure comes out through
    // updateAcross. As a coroutine with captures, the closure has to outlive the wait below.
    auto applying = [&](SyncDeviceState& state) -> QCoro::Task<void> {
        auto writing = b->handoff->applyHistoryAdoption(state, download, false);
        co_await std::move(writing);
    };
    EXPECT_EQ(failureOf(b->client->store()->updateAcross(nullptr, {}, applying)), "SyncFailure.disabled");
    EXPECT_EQ(b->libraryOnDisk(), before);
}

} // namespace
