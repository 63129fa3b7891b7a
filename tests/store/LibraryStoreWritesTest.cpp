#include "LibraryStoreFixture.h"
#include "runtime/MainThread.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace cantomelle;
using namespace std::chrono_literals;

namespace {

std::atomic<int> g_syncsOnMain { 0 };
std::atomic<int> g_syncsOnWorkers { 0 };

// While closed, a worker's flush waits for it to open: a write that is still running.
class SyncGate {
public:
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = false;
        }
        m_opened.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        if (!m_closed)
            return;
        const test::HeldWorker held;
        m_opened.wait(lock, [this] { return !m_closed; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_closed = false;
};

SyncGate g_gate;

} // namespace

// Every flush of a written file passes here, so the tests see which thread wrote it.
extern "C" int fsync(int fd) noexcept
{
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    const bool onMain = isMainThread();
    (onMain ? g_syncsOnMain : g_syncsOnWorkers).fetch_add(1);
    if (!onMain)
        g_gate.pass();
    return real(fd);
}

namespace {

using Step = LibraryWriteResult;

class LibraryStoreWritesTest : public test::LibraryStoreTest {
protected:
    void SetUp() override
    {
        test::LibraryStoreTest::SetUp();
        store = open();
        g_syncsOnMain = 0;
        g_syncsOnWorkers = 0;
    }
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
    try {
        co_await write;
    } catch (const LibraryStoreError&) {
    }
    ends.push_back(index);
}

QCoro::Task<void> asVoid(QCoro::Task<LibraryWriteResult> write)
{
    (void)co_await write;
}

TEST_F(LibraryStoreWritesTest, EveryWriteRunsOnAWorkerAndTheMainThreadOnlyAwaitsIt)
{
    const CaptureResult a = dictation(QStringLiteral("on a worker"), 0, QStringLiteral("pending"));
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
                test::waitFor(store->archive().insert({ dictation(QStringLiteral("archived")) }));
                test::waitFor(store->removeHistory(std::nullopt));
            } },
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        g_syncsOnMain = 0;
        g_syncsOnWorkers = 0;
        write();
        EXPECT_GT(g_syncsOnWorkers.load(), 0) << "nothing was flushed";
        EXPECT_EQ(g_syncsOnMain.load(), 0);
    }
}

// A dictation's stop, its final form, and whole-library writes, asked one after another
// without waiting: each ends in the order asked, and the files hold the last state asked.
enum class Op { checkpointA, checkpointB, commitA, commitB, save, commitLibrary };

struct OrderCase {
    const char* name;
    std::vector<Op> ops;
};

class LibraryStoreWriteOrderTest : public LibraryStoreWritesTest, public testing::WithParamInterface<OrderCase> { };

TEST_P(LibraryStoreWriteOrderTest, WritesEndInTheOrderAskedAndTheLastOneWins)
{
    const CaptureResult a = dictation(QStringLiteral("first"), 0, QStringLiteral("pending"));
    const CaptureResult b = dictation(QStringLiteral("second"), 0, QStringLiteral("pending"));
    const auto final = [](CaptureResult capture) {
        capture.text += QStringLiteral(" (cleaned)");
        capture.cleanupState = QStringLiteral("cleaned");
        return capture;
    };
    std::vector<int> ends;
    std::vector<QCoro::Task<void>> running;
    int scratch = 0;
    for (const Op op : GetParam().ops) {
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
            edited.scratchpad = QString::number(++scratch);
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
    EXPECT_EQ(ends, asked);
    if (exists(libraryPath())) {
        EXPECT_EQ(libraryOnDisk(), store->data());
    }
    // The checkpoint left is the last one that no commit followed.
    std::optional<QUuid> held;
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

TEST_F(LibraryStoreWritesTest, AQuitWaitsForTheLastWriteThenRefusesMoreAsBusy)
{
    const CaptureResult a = dictation(QStringLiteral("kept at quit"));
    auto commit = store->commitDictation(a);
    EXPECT_TRUE(test::waitFor(store->finishWrites(2s)));
    EXPECT_TRUE(commit.isReady());
    EXPECT_EQ(libraryOnDisk().history.size(), 1u);

    const LibraryWriteResult late = test::waitFor(store->save());
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().reason(), LibraryWriteFailure::Reason::busy);
    EXPECT_THROW(test::waitFor(store->commit(store->data())), LibraryStoreError);
}

TEST_F(LibraryStoreWritesTest, AQuitStopsWaitingAtItsBoundAndSaysSo)
{
    const test::ExpectWarning cut(QStringLiteral("Library writes still running at quit"));
    g_gate.close();
    auto commit = store->commitDictation(dictation(QStringLiteral("still writing")));
    auto finishing = store->finishWrites(1s);
    clock.advance(1s);
    EXPECT_FALSE(test::waitFor(finishing));
    EXPECT_EQ(cut.seen(), 1);
    g_gate.open();
    EXPECT_TRUE(test::waitFor(commit));
}

TEST_F(LibraryStoreWritesTest, ADictationTheHistoryRefusesSaysSo)
{
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::forever, true, {} }));
    for (auto write : { &LibraryStore::writeDictationCheckpoint, &LibraryStore::commitDictation }) {
        const LibraryWriteResult refused = test::waitFor((store.get()->*write)(dictation(QStringLiteral("removed"))));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().reason(), LibraryWriteFailure::Reason::refusedByHistory);
        EXPECT_FALSE(refused.error().error());
    }
}

} // namespace
