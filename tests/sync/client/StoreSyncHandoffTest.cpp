/*
 * Drives two devices, a and b, that exchange library and history records, and checks what ends up
 * in each store's memory, library file and archive. A change goes into one device's store, its
 * handoff stages it for the sync client, and a pass on that device followed by a pass on the other
 * carries it across. Only then does the other handoff bring it into its own store, through
 * applyLibraryRecords for words and snippets or reconcileHistory for dictations. Several tests
 * repeat a step to show that a second run finds nothing to do.
 */
#include "StoreSyncHandoffFixture.h"

#include "store/LibraryStoreError.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/LibraryDecisions.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using StoreSyncHandoffTest = StoreSyncHandoffFixture;

TEST_F(StoreSyncHandoffTest, AWordASnippetAndALearnedSpellingOfOneDeviceReachTheOthersLibraryFile)
{
    enable(SyncScope::library);
    a->change([](LibraryData& library) {
        library.words.push_back(WordEntry { uuid(1), QStringLiteral("kube"), QStringLiteral("Kubernetes") });
        library.snippets.push_back(Snippet { uuid(2), QStringLiteral("sig"), QStringLiteral("Best regards") });
    });
    // The learned spelling goes through its own store call, not through the library edit above,
    // yet the same staging must pick it up: one word, one snippet and one spelling make the 3
    // expected below.
    test::waitFor(a->store->writeLearnedSpellings({ WordEntry { uuid(3), QStringLiteral("Kubectl"), QStringLiteral("Kubectl") } }));

    const SyncStaging::LibraryStaging staged = test::waitFor(a->handoff->stageLibrary(a->client));
    EXPECT_EQ(staged.outcome.changed, 3);
    EXPECT_EQ(staged.leftOut, 0);
    // A passes before B, because B's pass can bring in only what A's has already sent.
    a->passUntilDone(SyncScope::library);
    b->passUntilDone(SyncScope::library);
    EXPECT_EQ(test::waitFor(b->handoff->applyLibraryRecords(b->client)).changed, 3);

    const LibraryData onDisk = b->libraryOnDisk();
    EXPECT_TRUE(holdsWord(onDisk, QStringLiteral("kube")));
    ASSERT_EQ(onDisk.snippets.size(), 1u);
    EXPECT_EQ(onDisk.snippets.front().text, QStringLiteral("Best regards"));
    ASSERT_EQ(b->store->learnedHints().size(), 1u);
    EXPECT_EQ(b->store->learnedHints().front().written, QStringLiteral("Kubectl"));
    EXPECT_EQ(test::waitFor(b->handoff->applyLibraryRecords(b->client)).changed, 0) << "applied already";
    EXPECT_EQ(test::waitFor(a->handoff->stageLibrary(a->client)).outcome.changed, 0) << "staged already";
}

TEST_F(StoreSyncHandoffTest, AWordDeletedOnOneDeviceLeavesTheOther)
{
    syncWordFromA();
    b->passUntilDone(SyncScope::library);
    (void)test::waitFor(b->handoff->applyLibraryRecords(b->client));
    // Without this the checks for absence at the end would also pass if the word had never
    // arrived.
    ASSERT_TRUE(holdsWord(b->libraryOnDisk(), QStringLiteral("kube")));

    // Nothing asks for a deletion by id. Staging has to notice that a word it staged earlier is
    // gone from the library, and it counts that as one change.
    a->change([](LibraryData& library) { library.words.clear(); });
    EXPECT_EQ(test::waitFor(a->handoff->stageLibrary(a->client)).outcome.changed, 1);
    a->passUntilDone(SyncScope::library);
    b->passUntilDone(SyncScope::library);
    EXPECT_EQ(test::waitFor(b->handoff->applyLibraryRecords(b->client)).changed, 1);
    EXPECT_FALSE(holdsWord(b->libraryOnDisk(), QStringLiteral("kube")));
    EXPECT_FALSE(holdsWord(b->store->data(), QStringLiteral("kube")));
}

TEST_F(StoreSyncHandoffTest, ARecentDictationReachesTheOthersHistoryAndOneMadeThereMeanwhileSurvives)
{
    enable(SyncScope::history);
    const std::optional<CaptureSyncOrigin> origin = a->client->captureSyncOrigin(test::waitFor(a->client->readState()));
    ASSERT_TRUE(origin);
    // The lambda holds its own copy of the origin, so the store does not depend on this local.
    a->store->setSyncHistoryOrigin([origin] { return origin; });
    const CaptureResult dictated = made(10, QStringLiteral("Dictated on A."), clock.date() - 60);
    a->store->beginCapture(dictated.id);
    ASSERT_TRUE(test::waitFor(a->store->commitDictation(dictated)));
    ASSERT_TRUE(test::waitFor(a->store->save())) << "offered once it is in the library file";
    EXPECT_EQ(test::waitFor(a->handoff->stageNewDictations(a->client)), 1);
    EXPECT_EQ(test::waitFor(a->handoff->stageNewDictations(a->client)), 0) << "staged already";
    a->passUntilDone(SyncScope::history);
    b->passUntilDone(SyncScope::history);

    // A QCoro task starts running when it is called, so the reconcile is already under way, up to
    // its first wait, when the dictation below is committed.
    auto reconciling = b->handoff->reconcileHistory(b->client);
    // Committed while the pass waits on the state file. When memory holds it before the
    // library file does, the step is refused and the next pass brings the record in beside it.
    const CaptureResult local = made(11, QStringLiteral("Dictated on B meanwhile."), clock.date());
    auto committing = b->store->commitDictation(local);
    // Summed over both reconciles because either may bring the record in: 1 + 0 when the first
    // succeeds, 0 + 1 when it is refused. The total must be 1 in both cases, so the record is
    // neither lost nor counted twice.
    int changed = 0;
    try {
        changed += test::waitFor(reconciling).changed;
    } catch (const LibraryStoreError& refused) {
        EXPECT_EQ(refused.libraryError(), LibraryError::unavailable);
    }
    EXPECT_TRUE(test::waitFor(committing));
    test::waitFor(b->store->writesFinished()); // the library's write follows the checkpoint's
    EXPECT_FALSE(b->store->libraryBusy()) << "cleared on every way out";
    changed += test::waitFor(b->handoff->reconcileHistory(b->client)).changed;
    EXPECT_EQ(changed, 1);
    for (const LibraryData& library : { b->store->data(), b->libraryOnDisk() }) {
        std::vector<QUuid> ids;
        for (const CaptureResult& capture : library.history)
            ids.push_back(capture.id);
        // Newest first: 11 was made at the clock's date and 10 at 60 before it, although 10 may
        // have been inserted later.
        EXPECT_EQ(ids, (std::vector<QUuid> { uuid(11), uuid(10) }));
    }
    EXPECT_FALSE(b->store->libraryBusy());
    EXPECT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, 0);
}

TEST_F(StoreSyncHandoffTest, ArchivedDictationsReachTheOthersHistoryAndArchive)
{
    enable(SyncScope::history);
    // The older history both computers imported, and one dictation only A imported.
    const CaptureResult shared = made(20, QStringLiteral("Imported on both."), clock.date() - 600);
    const CaptureResult onlyA = made(21, QStringLiteral("Imported on A."), clock.date() - 500);
    a->importArchived({ shared, onlyA });
    b->importArchived({ shared });
    a->includeArchived({ shared.id, onlyA.id });
    a->passUntilDone(SyncScope::history);
    // Both records are new to A's history links, so shared and onlyA each count as one change.
    EXPECT_EQ(test::waitFor(a->handoff->reconcileHistory(a->client)).changed, 2) << "A's records link its archive";
    // B chose its copy before it heard of A's record: the put is set aside and the cloud
    // value, the same dictation, stands.
    b->includeArchived({ shared.id });
    b->passUntilDone(SyncScope::history);
    b->updateState([&](SyncDeviceState& s) {
        ASSERT_TRUE(s.replica.conflicts.contains(shared.id));
        s.dropConflict(shared.id);
    });

    // The two changes differ in kind: onlyA is added to the recent history, while shared is
    // already in B's archive and only gains a sync link there.
    EXPECT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, 2);
    for (const LibraryData& library : { b->store->data(), b->libraryOnDisk() }) {
        ASSERT_EQ(library.history.size(), 1u) << "B's archive lacks it: it joins the recent history";
        EXPECT_EQ(library.history.front().id, onlyA.id);
        EXPECT_EQ(library.history.front().text, onlyA.text);
        EXPECT_TRUE(library.localHistorySyncLinks.contains(onlyA.id));
    }
    const LibraryData linked = b->archivedValue(shared.id);
    ASSERT_EQ(linked.history.size(), 1u);
    // The link carries the digest of the dictation it stands for, so it can be checked against the
    // value both devices imported.
    EXPECT_EQ(linked.localHistorySyncLinks.at(shared.id).valueDigest, HistorySync::dictationDigest(shared));
    EXPECT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, 0);

    // A record whose capture is in the archive changes only the archive, the count and the
    // history's revision.
    a->updateState([&](SyncDeviceState& s) { s.stageDelete(shared.id); });
    a->passUntilDone(SyncScope::history);
    b->passUntilDone(SyncScope::history);
    // Taken after the passes and right before the reconcile, so that any difference found below
    // comes from the reconcile alone.
    const QByteArray fileBefore = b->libraryBytes();
    const LibraryData dataBefore = b->store->data();
    const qint64 revision = b->store->historyRevision();
    ASSERT_EQ(b->store->importedCount(), 1);
    EXPECT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, 1);
    EXPECT_TRUE(b->archivedValue(shared.id).history.empty());
    EXPECT_EQ(b->store->importedCount(), 0);
    EXPECT_GT(b->store->historyRevision(), revision);
    // onlyA sits in the recent history and is untouched by the deletion of shared, so both the
    // file's bytes and the data in memory must stay equal.
    EXPECT_EQ(b->libraryBytes(), fileBefore);
    EXPECT_EQ(b->store->data(), dataBefore);
    EXPECT_FALSE(b->store->libraryBusy());
}

TEST_F(StoreSyncHandoffTest, RecentSelectionPagesCutTheCandidatesAtTheirOffset)
{
    enable(SyncScope::history);
    // Integer division gives each pair one time: i = 0 and 1 are at 10 before the clock, 2 and 3
    // at 11 before it. The 100 captures therefore need a tie-break to have a fixed order.
    b->change([&](LibraryData& library) {
        for (int i = 0; i < 100; ++i)
            library.history.push_back(made(1000 + i, QStringLiteral("Older %1").arg(i), clock.date() - 10 - i / 2));
    });
    const HistorySelectionReview first = test::waitFor(b->handoff->reviewRecentSelection(0, b->client));
    EXPECT_EQ(first.captures.size(), 64u);
    EXPECT_TRUE(first.hasMore);
    // Equal times by id text: 1000 and 1001 share the newest time.
    EXPECT_EQ(first.captures[0].id, uuid(1000));
    EXPECT_EQ(first.captures[1].id, uuid(1001));
    // The offset is the number of captures already shown. A page holds 64, so 100 - 64 leaves 36
    // and nothing after them.
    const HistorySelectionReview rest = test::waitFor(b->handoff->reviewRecentSelection(64, b->client));
    EXPECT_EQ(rest.captures.size(), 36u);
    EXPECT_FALSE(rest.hasMore);
    // An offset this large is refused as an invalid action instead of giving an empty page.
    EXPECT_EQ(failureOf(b->handoff->reviewRecentSelection(100'001, b->client)), "SyncFailure.invalidAction");
    EXPECT_FALSE(b->store->libraryBusy());
}

TEST_F(StoreSyncHandoffTest, AWordKeptOnTheDeviceAfterItsCloudDeletionIsListedAndRemoved)
{
    syncWordFromA();
    SyncClient& client = *a->client;
    // The inner read finishes first and yields the review that the deletion request has to be
    // given.
    test::waitFor(client.requestDeletion(
        test::waitFor(client.store()->read([&](const SyncDeviceState& s) { return client.deletionReview(s, uuid(1)); }))));

    // Read after the request, since the privacy deletion for this record is looked up in it; at()
    // throws and fails the test if the entry is absent.
    const SyncDeviceState state = test::waitFor(client.readState());
    const SyncPrivacyDeletion deletion = state.privacyDeletions.at(uuid(1));
    const SyncLocalReview local = LibrarySync::localReview(a->store->data(), state.replica.records.at(uuid(1)), account);
    const SyncPrivacyLocalResolution keep { local, SyncPrivacyLocalChoice::keepOnDevice };
    // The coroutine reaches deletion and keep by reference through this lambda. Both they and the
    // lambda must outlive it, which holds because waitFor below returns only once the update is
    // done.
    auto resolve = [&](SyncDeviceState& updated) -> QCoro::Task<void> {
        auto adopting = a->handoff->adoptRemoteLibraryChanges(updated, deletion, keep);
        co_await std::move(adopting);
    };
    test::waitFor(client.store()->updateAcross(nullptr, {}, resolve));

    const std::vector<KeptCopy> page = test::waitFor(a->handoff->keptCopiesPage(account, std::nullopt, 49));
    ASSERT_EQ(page.size(), 1u);
    // Only the UUID is upper-cased; the prefix stays in lower case. The same string serves as the
    // paging cursor.
    EXPECT_EQ(page.front().id(), QStringLiteral("library:") + uuid(1).toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(test::waitFor(a->handoff->keptCopiesPage(account, page.front().id(), 1)).empty())
        << "a cursor at the last key ends the pages";
    // Removing the kept copy must raise the history revision by exactly one, even though the copy
    // is a word and not a dictation.
    const qint64 revision = a->store->historyRevision();
    test::waitFor(a->handoff->removeKeptCopy(page.front(), account));
    EXPECT_FALSE(holdsWord(a->libraryOnDisk(), QStringLiteral("kube")));
    EXPECT_EQ(a->store->historyRevision(), revision + 1);
    EXPECT_TRUE(test::waitFor(a->handoff->keptCopiesPage(account, std::nullopt, 49)).empty());
}

TEST_F(StoreSyncHandoffTest, KeptCopyPagesRefuseALimitOutsideOneTo49)
{
    // The nearest values on either side of the range. The last call shows that 49 itself is
    // accepted, and that a device with no kept copies gives an empty page and no error.
    for (const int limit : { 0, 50 })
        EXPECT_EQ(failureOf(b->handoff->keptCopiesPage(account, std::nullopt, limit)), "SyncFailure.invalidAction");
    EXPECT_TRUE(test::waitFor(b->handoff->keptCopiesPage(account, std::nullopt, 49)).empty());
}

} // namespace
