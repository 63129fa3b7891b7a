/*
 * Runs library write-backs against a store and its files on disk. A step is begun,
 * LibrarySync::applyRecords plans on a worker over the step's snapshot, and finishStep publishes,
 * writes and flushes the plan. The fixture opens the store over a library with one word, and the
 * tests then compare the store's memory with the file read back. A gate shared with the planner
 * lets a test hold the worker and edit the store meanwhile. Refusals reach the test as the error
 * thrown by the awaited task.
 */
#include "LibraryFixtures.h"
#include "LibraryStoreFixture.h"
#include "runtime/Background.h"
#include "runtime/CancelToken.h"
#include "support/EventLoop.h"
#include "support/WorkerGate.h"
#include "sync/links/DurableSyncFile.h"
#include "sync/links/LibraryApply.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace std::chrono_literals;

namespace {

// Default flush for the steps. The local path becomes a file URL first, the form durablySyncFile
// is given.
void flushDurably(const QString& path)
{
    durablySyncFile(QUrl::fromLocalFile(path));
}

// One library write-back as the sync bindings run it: the step, the planner on a worker over
// its snapshot, then the store's publish, writes and flush.
QCoro::Task<LibrarySyncOutcome> writeBack(LibrarySyncHandOff& handOff, SyncDeviceState state,
    std::shared_ptr<test::WorkerGate> gate, LibrarySyncHandOff::Flush flush = flushDurably)
{
    auto begun = handOff.beginStep(false, true);
    LibrarySyncStep step = co_await std::move(begun);
    // The closure owns its copy of the library, the state and a share of the gate, so the worker
    // touches nothing that belongs to the store. It is mutable because applyRecords edits the copy
    // in place, and the edited copy is then moved out.
    auto plan = [library = step.library(), state = std::move(state), gate]() mutable {
        gate->pass();
        LibrarySyncOutcome outcome = LibrarySync::applyRecords(library, state);
        // The library is handed on only when something changed. With changed at 0 the step
        // finishes with nullopt, which publishes nothing but still runs the flush.
        return std::pair { outcome, outcome.changed ? std::optional(std::move(library)) : std::nullopt };
    };
    auto [outcome, planned] = co_await runInBackground(std::move(plan));
    auto finishing = handOff.finishStep(std::move(step), std::move(planned), std::move(flush));
    co_await std::move(finishing);
    co_return outcome;
}

// The hold lives in the coroutine frame during a sleep of 3600 seconds. Cancelling the token ends
// the sleep with Cancelled, the frame unwinds, and destroying the hold ends the busy state.
QCoro::Task<void> holdBusyUntilCancelled(LibrarySyncHandOff& handOff, CancelToken token)
{
    auto holding = handOff.holdBusy();
    const std::unique_ptr<LibraryBusyHold> hold = co_await std::move(holding);
    auto sleeping = cantomelle::clock().sleepFor(Seconds(3600), token);
    co_await std::move(sleeping);
}

// Matches the spoken form exactly and ignores the written one.
bool holdsWord(const LibraryData& library, const QString& spoken)
{
    return std::any_of(library.words.begin(), library.words.end(), [&](const WordEntry& w) { return w.spoken == spoken; });
}

bool holdsDictation(const LibraryData& library, const QUuid& id)
{
    return std::any_of(
        library.history.begin(), library.history.end(), [&](const CaptureResult& c) { return c.id == id; });
}

// Each test starts with the word "local" both on disk and in the store, so a test can tell lost
// local content from content that came in by sync.
class LibraryWriteBackTest : public test::LibraryStoreTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first and the file is written before open(), so the store starts
        // from exactly this library.
        test::LibraryStoreTest::SetUp();
        LibraryData library;
        library.words.push_back(word(5, QStringLiteral("local")));
        writeLibrary(library);
        store = open();
    }
    void TearDown() override
    {
        // Outstanding writes are awaited while the store still exists. The event loop is then
        // drained, so work queued by the closed store is finished before the base fixture tears
        // down.
        test::waitFor(store->writesFinished());
        store.reset();
        test::runUntilIdle();
        test::LibraryStoreTest::TearDown();
    }

    LibrarySyncHandOff& handOff() { return store->sync(); }
    QCoro::Task<LibrarySyncOutcome> writeBackRemote(LibrarySyncHandOff::Flush flush = flushDurably)
    {
        return writeBack(handOff(), remote, gate, std::move(flush));
    }

    // One active record, id 1 at revision 1. Applied to a library without "kube" it counts as one
    // change; applied again it counts as none.
    const SyncDeviceState remote = libraryState({ active(1, 1, spokenWord(QStringLiteral("kube"))) });
    // Shared ownership lets the planner's closure keep the gate alive on its worker, independent
    // of the fixture's own pointer.
    std::shared_ptr<test::WorkerGate> gate = std::make_shared<test::WorkerGate>();
    std::unique_ptr<LibraryStore> store;
};

// A change made between the snapshot and the publish makes the step refuse instead of overwriting
// it. The second step plans from a new snapshot that contains the edit and the dictation, so its
// one change, "kube", joins them.
TEST_F(LibraryWriteBackTest, AWordAndADictationMadeWhileThePlannerRunsSurviveAndTheStepRunsAgain)
{
    gate->close();
    auto first = writeBackRemote();
    test::runUntilIdle(); // the planner now waits on its worker, the write turn held
    LibraryData edited = store->data();
    edited.words.push_back(word(6, QStringLiteral("pg"), QStringLiteral("Postgres")));
    store->setData(std::move(edited));
    const CaptureResult delivered = dictation(QStringLiteral("Delivered meanwhile."));
    auto commit = store->commitDictation(delivered);
    // The gate opens only after both the edit and the commit were issued, which guarantees that
    // the plan rests on the older snapshot.
    gate->open();

    EXPECT_EQ(test::refusal([&] { (void)test::waitFor(first); }), LibraryError::unavailable);
    EXPECT_TRUE(test::waitFor(commit));
    const LibrarySyncOutcome second = test::waitFor(writeBackRemote());
    EXPECT_EQ(second.changed, 1);

    // Memory and file are held to the same checks, as a merge that reached only one of them would
    // be lost or resurface at the next open.
    for (const LibraryData& library : { store->data(), libraryOnDisk() }) {
        EXPECT_TRUE(holdsWord(library, QStringLiteral("pg")));
        EXPECT_TRUE(holdsWord(library, QStringLiteral("kube")));
        EXPECT_TRUE(holdsWord(library, QStringLiteral("local")));
        EXPECT_TRUE(holdsDictation(library, delivered.id));
    }
}

// The generation goes to before + 1 with the write-back and to before + 2 with setData, then stays
// there for the repeated step. The edit starts from store->data(), which must already hold "kube",
// or the save would drop it from the file.
TEST_F(LibraryWriteBackTest, APublishedWriteBackIsWhatTheNextChangeBuildsOn)
{
    const qint64 before = store->dataGeneration();
    (void)test::waitFor(writeBackRemote());
    EXPECT_EQ(store->dataGeneration(), before + 1) << "one publish, one generation";
    LibraryData edited = store->data();
    edited.words.push_back(word(6, QStringLiteral("pg")));
    store->setData(std::move(edited));
    EXPECT_EQ(store->dataGeneration(), before + 2);
    ASSERT_TRUE(test::waitFor(store->save()));
    EXPECT_TRUE(holdsWord(libraryOnDisk(), QStringLiteral("kube")));
    EXPECT_TRUE(holdsWord(libraryOnDisk(), QStringLiteral("pg")));
    EXPECT_EQ(test::waitFor(writeBackRemote()), LibrarySyncOutcome {}) << "applied already";
    EXPECT_EQ(store->dataGeneration(), before + 2) << "an unchanged step publishes nothing";
}

// The file now holds "restored" while the store's memory still holds "local". Publishing a plan
// made from memory would destroy the newer file, so the step is refused.
TEST_F(LibraryWriteBackTest, ALibraryChangedBehindTheStoresBackIsRefusedAndNotWritten)
{
    LibraryData elsewhere;
    elsewhere.words.push_back(word(7, QStringLiteral("restored")));
    writeLibrary(elsewhere);
    // Raw bytes are kept, so even a rewrite with equal content but another layout would show.
    const QByteArray file = contents(libraryPath());
    EXPECT_EQ(test::refusal([&] { (void)test::waitFor(writeBackRemote()); }), LibraryError::unavailable);
    EXPECT_EQ(contents(libraryPath()), file);
    EXPECT_FALSE(holdsWord(store->data(), QStringLiteral("kube")));
}

// The spelling ends up among the learned hints and in their own file, and syncLearnedSpellings is
// empty both in memory and on disk. The library keeps only the link for record 2.
TEST_F(LibraryWriteBackTest, LearnedSpellingsAreWrittenFirstAndTheLibraryCarriesNone)
{
    const SyncDeviceState spelling = libraryState({ active(2, 1, learnedSpelling(QStringLiteral("Kubectl"))) });
    EXPECT_EQ(test::waitFor(writeBack(handOff(), spelling, gate)).changed, 1);
    ASSERT_EQ(store->learnedHints().size(), 1u);
    EXPECT_EQ(store->learnedHints().front().written, QStringLiteral("Kubectl"));
    EXPECT_TRUE(store->data().syncLearnedSpellings.empty());
    EXPECT_TRUE(libraryOnDisk().syncLearnedSpellings.empty());
    EXPECT_TRUE(store->data().localSyncLinks.contains(uuid(2)));
    EXPECT_TRUE(exists(files().learnedSpellings()));
}

// The planned spelling has neither spoken nor written text and is refused. Since spellings are
// written before the library, the word "extra" planned beside it must reach neither the file nor
// memory.
TEST_F(LibraryWriteBackTest, ARefusedSpellingWriteLeavesTheLibraryAsItWas)
{
    const QByteArray file = contents(libraryPath());
    const LibraryData memory = store->data();
    // The step is driven by hand because this plan is made up, not produced by applyRecords. The
    // closure needs a name that outlives its task: a coroutine lambda reads its captures through
    // the closure object, which is not copied into the frame.
    auto refused = [&]() -> QCoro::Task<void> {
        auto begun = handOff().beginStep(false, true);
        LibrarySyncStep step = co_await std::move(begun);
        LibraryData planned = step.library();
        planned.words.push_back(word(8, QStringLiteral("extra")));
        planned.syncLearnedSpellings.push_back(WordEntry { uuid(9), QString(), QString() });
        auto finishing = handOff().finishStep(std::move(step), std::move(planned), flushDurably);
        co_await std::move(finishing);
    };
    EXPECT_TRUE(test::refusal([&] { test::waitFor(refused()); }));
    EXPECT_EQ(contents(libraryPath()), file);
    EXPECT_EQ(store->data(), memory);
}

// The second name gives the library file a link count of two, which the flush reports as
// invalidFile. With no records there is nothing to publish, so the failure shows that the flush
// ran all the same.
TEST_F(LibraryWriteBackTest, TheFlushRunsWhenNothingChangedAndRefusesAHardLink)
{
    ASSERT_EQ(::link(QFile::encodeName(libraryPath()).constData(),
                  QFile::encodeName(libraryPath() + QStringLiteral(".second")).constData()),
        0);
    const SyncDeviceState nothing = libraryState();
    try {
        (void)test::waitFor(writeBack(handOff(), nothing, gate));
        ADD_FAILURE() << "the flush took a file with two links";
    } catch (const SyncDiskFailureError& e) {
        EXPECT_EQ(e.failure().kind, SyncDiskFailure::Kind::invalidFile);
    }
}

// An empty outcome must still leave a file behind, because the flush needs one to open. The flag
// notes whether the path exists at the moment the flush is called.
TEST_F(LibraryWriteBackTest, AMissingLibraryFileIsCreatedThenFlushed)
{
    // The store is closed before the file goes and opened again after, so it starts with no
    // library file.
    store.reset();
    QFile::remove(libraryPath());
    store = open();
    bool existedAtFlush = false;
    const auto flush = [&existedAtFlush](const QString& path) {
        existedAtFlush = QFile::exists(path);
        flushDurably(path);
    };
    EXPECT_EQ(test::waitFor(writeBack(handOff(), libraryState(), gate, flush)), LibrarySyncOutcome {});
    EXPECT_TRUE(existedAtFlush);
    EXPECT_EQ(libraryOnDisk(), LibraryData {});
}

// While the hold lives, a second hold, an unforced step and the listing of new dictations are each
// refused as unavailable. Dictations, notes and a forced step still go through.
TEST_F(LibraryWriteBackTest, TheBusyBracketRefusesOthersAndEndsWithACancel)
{
    const CancelToken token;
    auto held = holdBusyUntilCancelled(handOff(), token);
    // Lets the task run as far as its sleep, so the hold is taken before libraryBusy() is asked.
    test::runUntilIdle();
    ASSERT_TRUE(store->libraryBusy());
    EXPECT_EQ(test::refusal([&] { (void)test::waitFor(handOff().holdBusy()); }), LibraryError::unavailable);
    EXPECT_EQ(test::refusal([&] { (void)test::waitFor(writeBackRemote()); }), LibraryError::unavailable);
    EXPECT_EQ(test::refusal([&] { (void)test::waitFor(store->newDictationsForSync()); }), LibraryError::unavailable);
    // Dictations and notes are never held back by it.
    EXPECT_TRUE(test::waitFor(store->commitDictation(dictation(QStringLiteral("During sync.")))));
    test::waitFor(store->saveNote(SavedNote { QUuid::createUuid(), QStringLiteral("Plan") }));
    // A forced step runs inside the bracket.
    auto forced = [&]() -> QCoro::Task<void> {
        // The same call with (false, true), made through writeBack, was refused above; with (true,
        // false) it is let in under the hold.
        auto begun = handOff().beginStep(true, false);
        LibrarySyncStep step = co_await std::move(begun);
        auto finishing = handOff().finishStep(std::move(step), std::nullopt, flushDurably);
        co_await std::move(finishing);
    };
    test::waitFor(forced());

    token.cancel();
    // Waiting rethrows Cancelled from the task, whose frame has released the hold by then.
    EXPECT_THROW(test::waitFor(held), Cancelled);
    EXPECT_FALSE(store->libraryBusy());
}

// Of the seven dictations on disk two are offered: those whose source is newDictation, whose
// cleanup is not "pending" and whose id is not listed in the privacy file. A dictation with no
// cleanup at all counts as finished.
TEST_F(LibraryWriteBackTest, NewDictationsForSyncAreTheFinishedOwnOnesOnDisk)
{
    const auto made = [&](const QString& text, std::optional<QString> cleanup,
                          std::optional<CaptureSyncOrigin::Source> source) {
        CaptureResult capture = dictation(text, 0, std::move(cleanup));
        if (source)
            capture.localSyncOrigin = origin(*source);
        return capture;
    };
    using Source = CaptureSyncOrigin::Source;
    const CaptureResult offered = made(QStringLiteral("Offered."), QStringLiteral("cleaned"), Source::newDictation);
    const CaptureResult uncleaned = made(QStringLiteral("Uncleaned."), std::nullopt, Source::newDictation);
    const CaptureResult removed = made(QStringLiteral("Removed."), QStringLiteral("cleaned"), Source::newDictation);
    LibraryData library;
    library.history = { offered, made(QStringLiteral("Pending."), QStringLiteral("pending"), Source::newDictation),
        made(QStringLiteral("Selected."), QStringLiteral("cleaned"), Source::selectedHistory),
        made(QStringLiteral("Remote."), QStringLiteral("cleaned"), Source::remote),
        made(QStringLiteral("No origin."), QStringLiteral("cleaned"), std::nullopt), uncleaned, removed };
    writeLibrary(library);
    writePrivacy(HistoryPrivacy { HistoryRetention::forever, false, { removed.id } });
    // Both files were written behind the open store, so it is reopened to read them.
    store.reset();
    store = open();
    // In memory only: not on disk yet, so not offered.
    LibraryData edited = store->data();
    edited.history.insert(edited.history.begin(), made(QStringLiteral("Memory."), QStringLiteral("cleaned"), Source::newDictation));
    store->setData(std::move(edited));

    const std::vector<CaptureResult> dictations = test::waitFor(store->newDictationsForSync());
    std::vector<QUuid> ids;
    for (const CaptureResult& capture : dictations)
        ids.push_back(capture.id);
    // The result keeps the order of the history, "Offered." before "Uncleaned.".
    EXPECT_EQ(ids, (std::vector<QUuid> { offered.id, uncleaned.id }));
}

} // namespace
