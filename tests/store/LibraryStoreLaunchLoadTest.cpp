/*
 * Checks what a library store does with requests that reach it while its library is still being
 * read on the worker. The fixture writes a library to disk first, and launching() then hands back
 * a store that has not finished loading. The parameterized suite asks for one kind of write in
 * that state, waits for it, and compares history, words and scratchpad in memory and on disk. The
 * other tests cover a missing or damaged library, closing during the load, and letting the store
 * go before the worker's answer is taken in.
 */
#include "LibraryStoreFixture.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cantomelle;
using namespace cantomelle::test::sentences;
using namespace std::chrono_literals;

namespace {

const QString kFresh = QStringLiteral("Said while it loaded.");
const QString kKept = QStringLiteral("Kept from before.");
const QString kRemoved = QStringLiteral("Removed later.");

class LibraryStoreLaunchLoadTest : public test::LibraryStoreTest {
protected:
    void SetUp() override
    {
        LibraryStoreTest::SetUp();
        kept = dictation(kKept, 60);
        removed = dictation(kRemoved, 120);
        LibraryData library;
        library.history = { kept, removed };
        library.words = { WordEntry { QUuid::createUuid(), QStringLiteral("cantomelle"), QStringLiteral("Cantomelle") } };
        // The file has to exist before a store is constructed, because a store that finds no
        // library counts as loaded at once and leaves no loading time to test.
        writeLibrary(library);
    }

    // A store as the launch builds it: its library is still read on the worker.
    std::unique_ptr<LibraryStore> launching()
    {
        auto store = std::make_unique<LibraryStore>(libraryPath(), notifications, checker, *defaults);
        // Every test that uses this helper depends on the load still being open here; otherwise
        // its requests would be ordinary writes after the load.
        EXPECT_FALSE(store->loaded());
        return store;
    }

    // Keeps the order of the history but compares text only, so a changed id or date would pass
    // unnoticed here.
    static std::vector<QString> texts(const SharedList<CaptureResult>& history)
    {
        std::vector<QString> out;
        for (const CaptureResult& capture : history)
            out.push_back(capture.text.toString());
        return out;
    }

    CaptureResult kept;
    CaptureResult removed;
};

struct WriteDuringLoad {
    const char* name;
    // Asks for the write while the library is still read; the task is awaited once it has been read.
    std::function<QCoro::Task<void>(LibraryStore&, const CaptureResult& removed, const CaptureResult& fresh)> ask;
    // The history, in memory and on disk, once every write has ended.
    std::vector<QString> history;
    // One is the word SetUp writes to disk, so a case that adds a word expects 2 and the others
    // keep the default.
    std::size_t words = 1;
    QString scratchpad;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const WriteDuringLoad& write, std::ostream* out)
{
    *out << write.name;
}

// Turns a write that reports its outcome as a value into the void task that ask returns. A failed
// write is recorded as a test failure here and does not throw. The task is taken by value so that
// the coroutine owns it while suspended.
QCoro::Task<void> succeeds(QCoro::Task<LibraryWriteResult> write)
{
    const LibraryWriteResult result = co_await write;
    EXPECT_TRUE(result);
}

// Both writes were asked for before this is called; only the waiting happens one after the other.
QCoro::Task<void> bothSucceed(QCoro::Task<LibraryWriteResult> first, QCoro::Task<LibraryWriteResult> second)
{
    co_await succeeds(std::move(first));
    co_await succeeds(std::move(second));
}

class WriteDuringLoadTest : public LibraryStoreLaunchLoadTest, public ::testing::WithParamInterface<WriteDuringLoad> { };

TEST_P(WriteDuringLoadTest, LandsAfterTheLoadAndLosesNothing)
{
    auto store = launching();
    // The capture is begun in every case, also in those whose write never uses it, so an open
    // capture must not disturb them.
    const CaptureResult fresh = dictation(kFresh);
    store->beginCapture(fresh.id);
    QCoro::Task<void> write = GetParam().ask(*store, removed, fresh);
    test::waitFor(write);
    // The task covers only the write that was asked for, so the remaining writes are awaited too
    // before the disk is read below.
    test::waitFor(store->writesFinished());

    // Stops the test here if the load never ended, since the comparisons below would then say
    // nothing about the write.
    ASSERT_TRUE(store->loaded());
    EXPECT_FALSE(store->error());
    EXPECT_EQ(texts(store->data().history), GetParam().history);
    EXPECT_EQ(store->data().words.size(), GetParam().words);
    EXPECT_EQ(store->data().scratchpad, GetParam().scratchpad);
    const LibraryData onDisk = libraryOnDisk();
    EXPECT_EQ(texts(onDisk.history), GetParam().history);
    EXPECT_EQ(onDisk.words.size(), GetParam().words);
    EXPECT_EQ(onDisk.scratchpad, GetParam().scratchpad);
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteDuringLoadTest,
    ::testing::Values(
        WriteDuringLoad { "Commit",
            [](LibraryStore& store, const CaptureResult&, const CaptureResult&) {
                // Needs no succeeds() around it: a failed commit throws, and waiting for the task
                // passes that on to the test.
                return store.commit([](LibraryData& library) { library.scratchpad = QStringLiteral("typed early"); });
            },
            { kKept, kRemoved }, 1, QStringLiteral("typed early") },
        WriteDuringLoad { "CheckpointThenSave",
            [](LibraryStore& store, const CaptureResult&, const CaptureResult& fresh) {
                // The save is asked for while the checkpoint is still unanswered, so the two
                // overlap with the load and with each other. Fresh must then lead the history,
                // ahead of the two records read from disk.
                QCoro::Task<LibraryWriteResult> checkpoint = store.writeDictationCheckpoint(fresh);
                QCoro::Task<LibraryWriteResult> saved = store.save();
                return bothSucceed(std::move(checkpoint), std::move(saved));
            },
            { kFresh, kKept, kRemoved } },
        WriteDuringLoad { "DictationCommit",
            [](LibraryStore& store, const CaptureResult&, const CaptureResult& fresh) {
                return succeeds(store.commitDictation(fresh));
            },
            { kFresh, kKept, kRemoved } },
        WriteDuringLoad { "PageChangeThenSave",
            [](LibraryStore& store, const CaptureResult&, const CaptureResult&) {
                // The word is added to a library that has not been read yet. The load must keep it
                // next to the one from disk, which gives 1 + 1 = 2 words.
                store.changeData([](LibraryData& library) {
                    library.words.push_back(
                        WordEntry { QUuid::createUuid(), QStringLiteral("kubernetes"), QStringLiteral("Kubernetes") });
                });
                return succeeds(store.save());
            },
            { kKept, kRemoved }, 2 },
        WriteDuringLoad { "Removal",
            [](LibraryStore& store, const CaptureResult& removed, const CaptureResult&) {
                // The record to remove is not in memory yet, as the history stays empty until the
                // load ends. The removal must still take effect on what is read, leaving only the
                // kept record.
                return store.removeHistory(removed.id);
            },
            { kKept } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryStoreLaunchLoadTest, PublishesTheLibraryOnceWhenRead)
{
    auto store = launching();
    int changes = 0;
    // Counts only signals sent when loaded() is already true, so a listener that reacts to the
    // signal can rely on the data being there.
    QObject::connect(store.get(), &LibraryStore::changed, [&] { changes += store->loaded() ? 1 : 0; });
    EXPECT_TRUE(store->data().history.empty());
    const qint64 before = store->dataGeneration();
    test::waitFor(store->whenLoaded());
    // Exactly one step: a load that published in two parts would raise the generation twice.
    EXPECT_EQ(store->dataGeneration(), before + 1);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(texts(store->data().history), (std::vector<QString> { kKept, kRemoved }));
    // Once read, it is read: waiting again resumes at once.
    test::waitFor(store->whenLoaded());
}

TEST_F(LibraryStoreLaunchLoadTest, AMissingLibraryIsLoadedAtOnce)
{
    QFile::remove(libraryPath());
    // Built directly, because launching() expects a store that is not loaded yet.
    LibraryStore store(libraryPath(), notifications, checker, *defaults);
    EXPECT_TRUE(store.loaded());
    test::waitFor(store.writesFinished());
}

TEST_F(LibraryStoreLaunchLoadTest, ADamagedLibraryGetsItsErrorOnceReadAndIsNotReplaced)
{
    const QByteArray damaged = "{\"history\":[";
    writeRaw(libraryPath(), damaged);
    auto store = launching();
    // The damage is unknown until the read ends, so no error shows yet and the commit below is
    // still accepted.
    EXPECT_FALSE(store->error());
    auto commit = store->commit([](LibraryData& library) { library.scratchpad = QStringLiteral("typed early"); });
    // The commit accepted during the load fails once the read has failed, and it does so by
    // throwing; the save below reports failure through its result.
    EXPECT_THROW(test::waitFor(commit), LibraryStoreError);
    EXPECT_TRUE(store->loaded());
    EXPECT_FALSE(store->readable());
    EXPECT_EQ(store->error(), kLibrarySentence);
    EXPECT_FALSE(test::waitFor(store->save()));
    // Waits for outstanding writes first, so that a late one would show up in the byte comparison.
    test::waitFor(store->writesFinished());
    EXPECT_EQ(contents(libraryPath()), damaged);
}

TEST_F(LibraryStoreLaunchLoadTest, ClosingDuringTheLoadKeepsWhatWasAsked)
{
    auto store = launching();
    const CaptureResult fresh = dictation(kFresh);
    store->beginCapture(fresh.id);
    auto committed = store->commitDictation(fresh);
    EXPECT_TRUE(test::waitFor(store->finishWrites(60s)));
    EXPECT_TRUE(test::waitFor(committed));
    // The first store is gone before the second opens, so the history below can only come from
    // disk.
    store.reset();
    auto reopened = open();
    EXPECT_EQ(texts(reopened->data().history), (std::vector<QString> { kFresh, kKept, kRemoved }));
}

TEST_F(LibraryStoreLaunchLoadTest, AStoreLetGoDuringTheLoadChangesNothing)
{
    const QByteArray before = contents(libraryPath());
    // The store is destroyed in the same statement that creates it, with no wait between, so its
    // read is still outstanding.
    launching().reset();
    // The read on the worker ends, and its answer finds no store.
    test::runUntilIdle();
    EXPECT_EQ(contents(libraryPath()), before);
}

// Once loaded the launch still works on the worker (recovers a dictation's checkpoint, readies
// the first save); what comes back finds no store, and nothing is lost.
TEST_F(LibraryStoreLaunchLoadTest, AStoreLetGoOnceLoadedLosesNothing)
{
    const QByteArray before = contents(libraryPath());
    // The pass without a checkpoint comes first and must leave the file's bytes as they were, so
    // the second pass starts from the same library.
    for (const bool checkpointLeft : { false, true }) {
        SCOPED_TRACE(checkpointLeft ? "checkpoint left" : "no checkpoint");
        if (checkpointLeft)
            writeCheckpoint(dictation(kFresh, 0, QStringLiteral("pending")));
        auto store = launching();
        test::waitFor(store->whenLoaded());
        store.reset();
        test::runUntilIdle();
        if (!checkpointLeft) {
            EXPECT_EQ(contents(libraryPath()), before);
        }
        std::vector<QString> expected { kKept, kRemoved };
        if (checkpointLeft)
            expected.insert(expected.begin(), kFresh);
        // With a checkpoint left, the bytes are not compared, and the dictation only has to be
        // there after a reopen, whichever store recovered it.
        auto reopened = open();
        EXPECT_EQ(texts(reopened->data().history), expected);
    }
}

} // namespace
