/*
 * Checks on which thread library files are written, in what order writes end, and what becomes of
 * changes made while a write is running. The fsync defined here replaces the C library's for the
 * whole test program: it counts flushes per thread and holds a worker's flush while g_gate is
 * closed. Tests close the gate, start a write, change the store from the main thread, open the
 * gate and compare memory with the file. The order and race tests run over tables of cases, with
 * noteEnd() recording the order in which writes end.
 */
#include "LibraryStoreFixture.h"
#include "runtime/MainThread.h"
#include "support/EventLoop.h"
#include "support/WorkerGate.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace cantomelle;
using namespace std::chrono_literals;

namespace {

// Atomic because flushes on worker threads add to the counts while the main thread reads and
// resets them.
std::atomic<int> g_syncsOnMain { 0 };
std::atomic<int> g_syncsOnWorkers { 0 };

// While closed, a worker's flush waits for it to open: a write that is still running.
test::WorkerGate g_gate;

} // namespace

// Every flush of a written file passes here, so the tests see which thread wrote it.
extern "C" int fsync(int fd)
{
    using Real = int (*)(int);
    // RTLD_NEXT finds the fsync that comes after this one in the lookup order, the real one;
    // calling fsync by name would recurse into this function. Being static, it is looked up once.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    const bool onMain = isMainThread();
    (onMain ? g_syncsOnMain : g_syncsOnWorkers).fetch_add(1);
    // The main thread must not wait at the gate, as it is the one that opens it. The count comes
    // before the wait, so a held flush is already counted.
    if (!onMain)
        g_gate.pass();
    return real(fd);
}

namespace {

using Step = LibraryWriteResult;

class LibraryStoreWritesTest : public test::LibraryStoreTest {
protected:
    // The counters are cleared after the store is opened, so flushes made while opening do not
    // count towards a test.
    void SetUp() override
    {
        test::LibraryStoreTest::SetUp();
        store = open();
        g_syncsOnMain = 0;
        g_syncsOnWorkers = 0;
    }
    // Waits for writes still running before the base fixture takes its set-up down, so none
    // outlives the test it belongs to.
    void TearDown() override
    {
        test::waitFor(store->writesFinished());
        test::LibraryStoreTest::TearDown();
    }

    std::unique_ptr<LibraryStore> store;
};

// Notes the end of the write `index`; the task keeps its own frame alive.
QCoro::Task<void> noteEnd(QCoro::Task<void> write, int index, std::vector<int>& ends)
{
    // A write that throws LibraryStoreError still counts as ended, so order and number can be
    // checked for failed writes too. `ends` is held by reference and must outlive the task.
    try {
        co_await write;
    } catch (const LibraryStoreError&) {
    }
    ends.push_back(index);
}

// Drops the result so that writes returning one can go through noteEnd(), which takes a task
// without a value. A refused write therefore looks like any other that ended.
QCoro::Task<void> asVoid(QCoro::Task<LibraryWriteResult> write)
{
    (void)co_await write;
}

TEST_F(LibraryStoreWritesTest, EveryWriteRunsOnAWorkerAndTheMainThreadOnlyAwaitsIt)
{
    const CaptureResult a = dictation(QStringLiteral("on a worker"), 0, QStringLiteral("pending"));
    // An ASSERT inside one of these lambdas leaves just that lambda; the loop goes on with the
    // next write.
    const std::vector<std::pair<const char*, std::function<void()>>> writes {
        { "checkpoint", [&] { ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(a))); } },
        { "commit of a dictation", [&] { ASSERT_TRUE(test::waitFor(store->commitDictation(a))); } },
        { "save", [&] { ASSERT_TRUE(test::waitFor(store->save())); } },
        { "commit", [&] { test::waitFor(store->commit(store->data())); } },
        { "history privacy", [&] { test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy {})); } },
        { "learned spellings",
            [&] {
                test::waitFor(store->writeLearnedSpellings(
                    { WordEntry { QUuid::createUuid(), QStringLiteral("Kubernetes"), QStringLiteral("Kubernetes") } }));
            } },
        { "note", [&] { test::waitFor(store->saveNote(SavedNote { QUuid::createUuid(), QStringLiteral("Plan") })); } },
        { "retention", [&] { test::waitFor(store->setHistoryRetention(HistoryRetention::sevenDays)); } },
        { "history removal",
            [&] {
                // Puts a row in the archive first, so that the removal has something to remove.
                test::waitFor(store->archive().insert({ dictation(QStringLiteral("archived")) }));
                test::waitFor(store->removeHistory(std::nullopt));
            } },
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        g_syncsOnMain = 0;
        g_syncsOnWorkers = 0;
        write();
        // Without this check, a write that flushed nothing would pass the test on the main
        // thread's count of zero.
        EXPECT_GT(g_syncsOnWorkers.load(), 0) << "nothing was flushed";
        EXPECT_EQ(g_syncsOnMain.load(), 0);
    }
}

// A dictation's stop, its final form, and whole-library writes, asked one after another
// without waiting: each ends in the order asked, and the files hold the last state asked.
enum class Op { checkpointA, checkpointB, commitA, commitB, save, commitLibrary };

// One sequence of writes; the name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct OrderCase {
    const char* name;
    std::vector<Op> ops;
};

class LibraryStoreWriteOrderTest : public LibraryStoreWritesTest, public testing::WithParamInterface<OrderCase> { };

// Starts every write of the case without awaiting any, then waits for them all together. Memory,
// the library file and the checkpoint file are compared with what the sequence should leave.
TEST_P(LibraryStoreWriteOrderTest, WritesEndInTheOrderAskedAndTheLastOneWins)
{
    const CaptureResult a = dictation(QStringLiteral("first"), 0, QStringLiteral("pending"));
    const CaptureResult b = dictation(QStringLiteral("second"), 0, QStringLiteral("pending"));
    // Turns a pending dictation into its delivered form under the same id, which is what ties a
    // commit to its checkpoint.
    const auto final = [](CaptureResult capture) {
        capture.text = capture.text.toString() + QStringLiteral(" (cleaned)");
        capture.cleanupState = QStringLiteral("cleaned");
        return capture;
    };
    std::vector<int> ends;
    std::vector<QCoro::Task<void>> running;
    int scratch = 0;
    for (const Op op : GetParam().ops) {
        // Taken before the push, so it is the write's position in the order asked: 0 for the
        // first, 1 for the second.
        const int index = int(running.size());
        switch (op) {
        case Op::checkpointA:
            running.push_back(noteEnd(asVoid(store->writeDictationCheckpoint(a)), index, ends));
            break;
        case Op::checkpointB:
            running.push_back(noteEnd(asVoid(store->writeDictationCheckpoint(b)), index, ends));
            break;
        case Op::commitA:
            running.push_back(noteEnd(asVoid(store->commitDictation(final(a))), index, ends));
            break;
        case Op::commitB:
            running.push_back(noteEnd(asVoid(store->commitDictation(final(b))), index, ends));
            break;
        case Op::save: {
            LibraryData edited = store->data();
            // A new number for each library write makes the states differ, so an older state that
            // ends up in the file is noticed.
            edited.scratchpad = QString::number(++scratch);
            // save() takes no library and writes the store's own data, so the edit has to be in
            // memory first; commit() is handed the edited copy instead.
            store->setData(std::move(edited));
            running.push_back(noteEnd(asVoid(store->save()), index, ends));
            break;
        }
        case Op::commitLibrary: {
            LibraryData edited = store->data();
            edited.scratchpad = QString::number(++scratch);
            running.push_back(noteEnd(store->commit(std::move(edited)), index, ends));
            break;
        }
        }
    }
    test::waitFor(store->writesFinished());

    std::vector<int> asked(running.size());
    for (std::size_t i = 0; i < asked.size(); ++i)
        asked[i] = int(i);
    // Ends must read 0, 1, 2 and so on; a write that overtook another or did not end breaks the
    // match.
    EXPECT_EQ(ends, asked);
    if (exists(libraryPath())) {
        EXPECT_EQ(libraryOnDisk(), store->data());
    }
    // The checkpoint left is the last one that no commit followed.
    std::optional<QUuid> held;
    // Replays the sequence to find the checkpoint that should remain. For checkpoint A, checkpoint
    // B, commit B, commit A: A is held, B replaces it, commit B clears it and commit A finds
    // nothing to clear, so no file may be left. In SavesAroundACheckpoint no commit follows B, so
    // B's checkpoint must still be there.
    for (const Op op : GetParam().ops) {
        if (op == Op::checkpointA || op == Op::checkpointB)
            held = op == Op::checkpointA ? a.id : b.id;
        if ((op == Op::commitA && held == a.id) || (op == Op::commitB && held == b.id))
            held.reset();
    }
    if (held) {
        ASSERT_TRUE(exists(files().pending()));
        EXPECT_EQ(checkpointOnDisk().id, *held);
    } else {
        EXPECT_FALSE(exists(files().pending()));
    }
    for (const CaptureResult& capture : store->data().history)
        EXPECT_TRUE(capture.id == a.id || capture.id == b.id);
}

INSTANTIATE_TEST_SUITE_P(Orders, LibraryStoreWriteOrderTest,
    testing::Values(OrderCase { "StopThenDelivery", { Op::checkpointA, Op::commitA, Op::save } },
        OrderCase { "SecondStopBeforeTheFirstDelivery", { Op::checkpointA, Op::checkpointB, Op::commitB, Op::commitA } },
        OrderCase { "LibraryCommitBetweenStopAndDelivery",
            { Op::checkpointA, Op::commitLibrary, Op::save, Op::commitA, Op::commitLibrary } },
        OrderCase { "SavesAroundACheckpoint", { Op::save, Op::checkpointB, Op::save, Op::commitLibrary, Op::save } },
        OrderCase { "DeliveryBeforeTheNextStop", { Op::commitA, Op::checkpointB, Op::save, Op::commitB } }),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Changes made on the main thread while a write of the library is on the worker: a dictation
// stopped and delivered, a note saved, a dictionary word added by the page (memory, then a
// save) or committed whole. Whatever was asked reaches memory and the file.
enum class Change { checkpointA, deliverA, note, pageWord, committedWord };

// One race: `before` sets the starting state, `held` is stopped in its flush, and `during` arrives
// while it waits.
struct RaceCase {
    const char* name;
    // Awaited one by one before the race.
    std::vector<Change> before;
    // Held on the worker while `during` is asked for.
    Change held;
    std::vector<Change> during;
};

// True if the change occurs anywhere in the case, whether before, held or during, since all of
// them must survive to the end.
bool asks(const RaceCase& race, Change change)
{
    const auto in = [change](const std::vector<Change>& changes) {
        return std::find(changes.begin(), changes.end(), change) != changes.end();
    };
    return race.held == change || in(race.before) || in(race.during);
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const RaceCase& race, std::ostream* out)
{
    *out << race.name;
}

class LibraryStoreWriteRaceTest : public LibraryStoreWritesTest, public testing::WithParamInterface<RaceCase> {
protected:
    // Starts the change and returns the task that records its end. QCoro tasks run at once up to
    // their first wait, so the order of calls is the order in which the store is asked.
    QCoro::Task<void> ask(Change change)
    {
        const int index = int(asked++);
        switch (change) {
        case Change::checkpointA:
            return noteEnd(asVoid(store->writeDictationCheckpoint(a)), index, ends);
        case Change::deliverA:
            return noteEnd(asVoid(store->commitDictation(cleaned())), index, ends);
        case Change::note:
            return noteEnd(store->saveNote(note), index, ends);
        case Change::pageWord: {
            // Copied from memory at the moment of asking, so the new word is added to whatever
            // earlier changes have already published there.
            LibraryData edited = store->data();
            edited.words.push_back(pageWord);
            store->setData(std::move(edited));
            return noteEnd(asVoid(store->save()), index, ends);
        }
        case Change::committedWord: {
            LibraryData edited = store->data();
            edited.words.push_back(committedWord);
            return noteEnd(store->commit(std::move(edited)), index, ends);
        }
        }
        // Reached just for a value outside the enum, since each case above returns.
        throw std::logic_error("unknown change");
    }

    // Builds the delivered form of `a`. Both the commit and the comparison use it, so they cannot
    // drift apart.
    CaptureResult cleaned() const
    {
        CaptureResult capture = a;
        capture.text = QStringLiteral("Cleaned text.");
        capture.cleanupState = QStringLiteral("cleaned");
        return capture;
    }

    // The note and both words must be present exactly when the case asks for them, so a lost
    // change and a stray one both fail. The dictation is compared when it was delivered.
    void expectHolds(const LibraryData& library, const RaceCase& race) const
    {
        const auto dictation = std::find_if(library.history.begin(), library.history.end(),
            [&](const CaptureResult& capture) { return capture.id == a.id; });
        if (asks(race, Change::deliverA)) {
            // Leaves this method before the iterator is dereferenced if the dictation is missing.
            ASSERT_NE(dictation, library.history.end());
            EXPECT_EQ(*dictation, cleaned());
        }
        const bool hasNote = std::any_of(
            library.notes.begin(), library.notes.end(), [&](const SavedNote& n) { return n.id == note.id; });
        EXPECT_EQ(hasNote, asks(race, Change::note));
        const auto hasWord = [&](const WordEntry& word) {
            return std::find(library.words.begin(), library.words.end(), word) != library.words.end();
        };
        EXPECT_EQ(hasWord(pageWord), asks(race, Change::pageWord));
        EXPECT_EQ(hasWord(committedWord), asks(race, Change::committedWord));
    }

    // These values are fixed for the whole test, so the ids written are the ones looked for
    // afterwards.
    const CaptureResult a = dictation(QStringLiteral("pending text"), 0, QStringLiteral("pending"));
    const SavedNote note { QUuid::createUuid(), QStringLiteral("Plan") };
    const WordEntry pageWord { QUuid::createUuid(), QStringLiteral("kube"), QStringLiteral("Kubernetes") };
    const WordEntry committedWord { QUuid::createUuid(), QStringLiteral("pg"), QStringLiteral("Postgres") };
    // Counts the changes asked, those of `before` included, and supplies each one's index.
    std::size_t asked = 0;
    std::vector<int> ends;
};

TEST_P(LibraryStoreWriteRaceTest, WhatTheMainThreadChangesDuringAWriteIsKept)
{
    const RaceCase& race = GetParam();
    for (const Change change : race.before)
        test::waitFor(ask(change));

    // Closed after the earlier changes have ended; awaiting them behind a closed gate would not
    // return.
    g_gate.close();
    std::vector<QCoro::Task<void>> running;
    running.push_back(ask(race.held));
    test::runUntilIdle(); // the held write now waits on the worker
    for (const Change change : race.during)
        running.push_back(ask(change));
    g_gate.open();
    test::waitFor(store->writesFinished());

    // For StopAndDeliveryDuringANoteSave the note, the checkpoint and the delivery make three
    // asked, so three ends are expected.
    ASSERT_EQ(ends.size(), asked) << "every write ended";
    {
        SCOPED_TRACE("memory");
        expectHolds(store->data(), race);
    }
    {
        SCOPED_TRACE("file");
        // Memory alone is not enough: the held write began from older data, so the file shows
        // whether a later write carried the new changes.
        expectHolds(libraryOnDisk(), race);
    }
    if (asks(race, Change::deliverA)) {
        EXPECT_FALSE(exists(files().pending())) << "the checkpoint goes once its dictation is stored";
    }
}

INSTANTIATE_TEST_SUITE_P(Races, LibraryStoreWriteRaceTest,
    testing::Values(
        RaceCase { "DeliveryDuringANoteSaveAfterTheStop", { Change::checkpointA }, Change::note, { Change::deliverA } },
        RaceCase { "StopAndDeliveryDuringANoteSave", {}, Change::note, { Change::checkpointA, Change::deliverA } },
        RaceCase { "DeliveryAndPageWordDuringANoteSave", { Change::checkpointA }, Change::note,
            { Change::pageWord, Change::deliverA } },
        RaceCase { "NoteAndDeliveryDuringADictionaryCommit", { Change::checkpointA }, Change::committedWord,
            { Change::deliverA, Change::note } },
        RaceCase { "PageWordDuringANoteSave", {}, Change::note, { Change::pageWord } },
        RaceCase { "LibraryBuiltDuringANoteSave", {}, Change::note, { Change::committedWord } }),
    [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

// A commit is visible in memory before it reaches the disk. When it fails, its own edit must be
// undone without losing what was changed in the meantime.
TEST_F(LibraryStoreWritesTest, AFailedCommitTakesBackOnlyItsOwnChange)
{
    LibraryData edited = store->data();
    edited.scratchpad = QStringLiteral("never written");
    g_gate.close();
    auto commit = store->commit(edited);
    test::runUntilIdle();
    EXPECT_EQ(store->data().scratchpad, QStringLiteral("never written")) << "published while it is written";
    const CaptureResult stopped = dictation(QStringLiteral("stopped meanwhile"));
    // Changes memory while the commit is held, so putting back the whole earlier library would
    // lose this dictation.
    store->upsertCapture(stopped, true);
    {
        // Made read-only before the gate opens, so the write already in progress is the one that
        // fails.
        test::ReadOnlyFolder readOnly(libraryFolder());
        g_gate.open();
        EXPECT_THROW(test::waitFor(commit), LibraryStoreError);
    }
    EXPECT_TRUE(store->data().scratchpad.isEmpty());
    EXPECT_EQ(store->data().history, std::vector<CaptureResult> { stopped });
    EXPECT_FALSE(store->error());
    EXPECT_FALSE(exists(libraryPath()));

    // With the folder writable again, a plain save brings the file level with memory, the kept
    // dictation included.
    ASSERT_TRUE(test::waitFor(store->save()));
    EXPECT_EQ(libraryOnDisk(), store->data());
}

TEST_F(LibraryStoreWritesTest, AQuitWaitsForTheLastWriteThenRefusesMoreAsBusy)
{
    const CaptureResult a = dictation(QStringLiteral("kept at quit"));
    auto commit = store->commitDictation(a);
    EXPECT_TRUE(test::waitFor(store->finishWrites(2s)));
    EXPECT_TRUE(commit.isReady());
    EXPECT_EQ(libraryOnDisk().history.size(), 1u);

    // Once finishWrites() has been called, new writes are refused: save() returns the reason as a
    // value, while commit() throws.
    const LibraryWriteResult late = test::waitFor(store->save());
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().reason(), LibraryWriteFailure::Reason::busy);
    EXPECT_THROW(test::waitFor(store->commit(store->data())), LibraryStoreError);
}

TEST_F(LibraryStoreWritesTest, AQuitStopsWaitingAtItsBoundAndSaysSo)
{
    // Set up before the wait is cut short, so that the warning is caught and counted once.
    const test::ExpectWarning cut(QStringLiteral("Library writes still running at quit"));
    g_gate.close();
    auto commit = store->commitDictation(dictation(QStringLiteral("still writing")));
    auto finishing = store->finishWrites(1s);
    // The wait begins before the clock moves, so advancing by its full bound of one second ends it
    // without a real second passing.
    clock.advance(1s);
    EXPECT_FALSE(test::waitFor(finishing));
    EXPECT_EQ(cut.seen(), 1);
    // Giving up the wait does not cancel the write: with the gate open, the commit still ends in
    // success.
    g_gate.open();
    EXPECT_TRUE(test::waitFor(commit));
}

TEST_F(LibraryStoreWritesTest, ADictationTheHistoryRefusesSaysSo)
{
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::forever, true, {} }));
    // Both writes have the same signature, so one loop covers them through member pointers. get()
    // is needed because std::unique_ptr has no ->* operator.
    for (auto write : { &LibraryStore::writeDictationCheckpoint, &LibraryStore::commitDictation }) {
        const LibraryWriteResult refused = test::waitFor((store.get()->*write)(dictation(QStringLiteral("removed"))));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().reason(), LibraryWriteFailure::Reason::refusedByHistory);
        // A refusal by the history carries a reason but no underlying error, which sets it apart
        // from a write that failed.
        EXPECT_FALSE(refused.error().error());
    }
}

} // namespace
