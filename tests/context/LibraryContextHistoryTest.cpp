/*
 * Exercises how dictations are read as sources for a context entry, from both the library's
 * history and its archive. A read marks the library busy, gathers the chosen records, may hand
 * them to a body that runs under that mark, checks them again and drops the mark. The tests change
 * privacy settings, the clock, the archive or the history around such a read and look at the error
 * and at the busy mark left behind. A probe passed as the body reports what the library looked
 * like from inside.
 */
#include "ContextRecords.h"
#include "ContextLibraryTest.h"
#include "context/ContextHistorySnapshot.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using test::contextError;

namespace {

// Seven days in seconds: 7 x 86,400.
constexpr double kWeek = 604'800;

// Keeps the order of the records, so comparing the result checks order as well as membership.
std::vector<QUuid> idsOf(const std::vector<CaptureResult>& records)
{
    std::vector<QUuid> ids;
    for (const CaptureResult& record : records)
        ids.push_back(record.id);
    return ids;
}

// Shared between the test and the running body, so the findings can still be read once the body's
// coroutine has gone. `pageRefusal` stays empty if the page was served.
struct BodyProbe {
    bool ran = false;
    bool busyInside = false;
    std::optional<LibraryError> pageRefusal;
    ContextSourceSet current;
};

// Looks at the library from inside the body, and then does `then`.
QCoro::Task<void> probe(LibraryStore& store, std::shared_ptr<BodyProbe> seen, ContextSourceSet current,
    std::function<void()> then)
{
    seen->ran = true;
    seen->busyInside = store.libraryBusy();
    seen->current = std::move(current);
    try {
        const CancelToken token;
        // A page request is other library work, so it should be refused here. The refusal is
        // caught so that the body goes on to `then`.
        co_await store.importedHistoryPage(QString(), 0, token);
    } catch (const LibraryStoreError& error) {
        seen->pageRefusal = error.libraryError();
    }
    // Runs outside the `try`, so what `then` throws leaves the body and reaches the read that
    // called it.
    if (then)
        then();
}

class LibraryContextHistoryTest : public test::ContextLibraryTest {
protected:
    void SetUp() override
    {
        // The base goes first because it sets up the store that the archive belongs to.
        ContextLibraryTest::SetUp();
        archived = dictation(QStringLiteral("Archived"), 30);
        test::waitFor(store->archive().insert({ archived }));
    }

    std::vector<CaptureResult> read(std::set<QUuid> ids)
    {
        return test::waitFor(history->sourceRecords(std::move(ids), CancelToken()));
    }
    std::optional<ContextError> readFails(std::set<QUuid> ids)
    {
        return contextError([&] { read(std::move(ids)); });
    }
    // Waits for the whole read, so the local `body` and the token outlive their use. A failed read
    // throws here and the probe is not returned.
    std::shared_ptr<BodyProbe> runBody(std::set<QUuid> ids, std::function<void()> then = {}, CancelToken token = {})
    {
        auto seen = std::make_shared<BodyProbe>();
        ContextHistoryProviding::SourcesBody body = [this, seen, then](ContextHistoryProviding::Records,
                                                        ContextSourceSet current) {
            // The lambda is no coroutine itself. It passes its captures on as arguments, and
            // `probe` keeps its own copies of all but the store.
            return probe(*store, seen, std::move(current), then);
        };
        test::waitFor(history->withCurrentSources(std::move(ids), body, token));
        return seen;
    }

    CaptureResult archived;
};

TEST_F(LibraryContextHistoryTest, LibraryRecordsComeFirstInHistoryOrderThenTheArchive)
{
    // The identifiers go in as a set, which has its own order, so the order of the result has to
    // come from the history and the archive.
    EXPECT_EQ(idsOf(read({ archived.id, older.id, newer.id })), (std::vector { newer.id, older.id, archived.id }));
    EXPECT_FALSE(store->libraryBusy());
    EXPECT_EQ(history->file(), libraryPath());
    EXPECT_EQ(idsOf(history->recentHistory()), (std::vector { newer.id, older.id }));
}

TEST_F(LibraryContextHistoryTest, ASourceReadIsNoChangeOfTheHistory)
{
    QObject receiver;
    int observed = 0;
    history->observeHistory(&receiver, [&observed] { ++observed; });
    int busyChanges = 0;
    QObject::connect(store.get(), &LibraryStore::busyChanged, &receiver, [&busyChanges] { ++busyChanges; });
    EXPECT_EQ(read({ newer.id }).size(), 1u);
    EXPECT_EQ(observed, 0) << "an open picker does not read the history again";
    // One change for taking the mark and one for dropping it.
    EXPECT_EQ(busyChanges, 2);
}

TEST_F(LibraryContextHistoryTest, ASelectionHoldsOneToAHundredDictations)
{
    // The limits are tried from both sides: none is an empty selection, 101 is too many, and a
    // single unknown identifier passes the count but has no record.
    EXPECT_EQ(readFails({}), ContextError::emptySelection);
    std::set<QUuid> many;
    // Loops on the size of the set, since a repeated identifier would not make it grow.
    while (many.size() < 101)
        many.insert(QUuid::createUuid());
    EXPECT_EQ(readFails(many), ContextError::invalidDocument);
    EXPECT_EQ(readFails({ QUuid::createUuid() }), ContextError::staleSource);
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(LibraryContextHistoryTest, ADictationInBothPlacesIsStale)
{
    // Now the same identifier is in the history and in the archive, and the read refuses to pick
    // one. Other dictations stay readable.
    test::waitFor(store->archive().insert({ newer }));
    EXPECT_EQ(readFails({ newer.id }), ContextError::staleSource);
    EXPECT_EQ(read({ older.id }).size(), 1u);
}

TEST_F(LibraryContextHistoryTest, WhileAllHistoryIsMarkedForRemovalNothingIsCurrent)
{
    const std::vector<CaptureResult> none;
    EXPECT_TRUE(history->excludeRemovedCaptures(none).empty());
    // The `true` marks all history for removal. Retention is `forever`, so age can't be what makes
    // the sources stale.
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::forever, true, {} }));
    EXPECT_EQ(readFails({ archived.id }), ContextError::staleSource);
    EXPECT_EQ(contextError([&] { history->excludeRemovedCaptures({ newer, older }); }), ContextError::staleSource);
}

TEST_F(LibraryContextHistoryTest, ARevokedDictationIsNoLongerASource)
{
    test::waitFor(store->removeHistory(older.id));
    // Makes sure the removal left a record of the identifier. The caller's own copy of the
    // dictation is refused below on the strength of it, though that copy is still intact.
    ASSERT_TRUE(store->revokedHistory().contains(older.id));
    EXPECT_EQ(readFails({ older.id }), ContextError::staleSource);
    EXPECT_EQ(contextError([&] { history->excludeRemovedCaptures({ older }); }), ContextError::staleSource);
}

TEST_F(LibraryContextHistoryTest, TheRetentionWindowIncludesItsFirstInstant)
{
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::sevenDays, false, {} }));
    // `newer` is 10 seconds old at the start, so this brings its age to exactly 604,800 seconds,
    // still inside the window. One second more makes 604,801 and the dictation is stale.
    clock.setDate(clock.date() + kWeek - 10);
    EXPECT_EQ(read({ newer.id }).size(), 1u) << "exactly 604,800 seconds old";
    clock.setDate(clock.date() + 1);
    EXPECT_EQ(readFails({ newer.id }), ContextError::staleSource);
}

TEST_F(LibraryContextHistoryTest, TheBodyRunsInsideTheBusyBracket)
{
    const auto seen = runBody({ newer.id, archived.id });
    EXPECT_TRUE(seen->ran);
    EXPECT_TRUE(seen->busyInside);
    EXPECT_EQ(seen->pageRefusal, LibraryError::unavailable) << "other library work waits";
    // The body gets references derived from both records, the archived one included.
    EXPECT_EQ(seen->current, ContextHistorySnapshot::references({ newer.id, archived.id }, { newer, archived }));
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(LibraryContextHistoryTest, ASourceEditedByTheBodyFailsTheReadAfterItsWrite)
{
    bool wrote = false;
    // Changes the text but keeps the identifier, so the dictation is still found and only its
    // content differs from what the read began with.
    const auto edit = [&] {
        wrote = true;
        store->changeData([id = newer.id](LibraryData& data) {
            // The history is copied to a vector, edited there and put back as a new shared list.
            std::vector<CaptureResult> history(data.history.begin(), data.history.end());
            for (CaptureResult& capture : history) {
                if (capture.id == id)
                    capture.text = capture.text.toString() + u'!';
            }
            data.history = SharedList<CaptureResult>(std::move(history));
        });
    };
    // The sources are compared again once the body is done. The failure tells the caller that they
    // moved; it doesn't undo what the body wrote.
    EXPECT_EQ(contextError([&] { runBody({ newer.id }, edit); }), ContextError::staleSource);
    EXPECT_TRUE(wrote) << "the body's effects stay";
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(LibraryContextHistoryTest, TheBusyMarkGoesWhateverWayTheReadEnds)
{
    // The body's own exception comes out with its type unchanged.
    EXPECT_THROW(runBody({ newer.id }, [] { throw std::runtime_error("body failed"); }), std::runtime_error);
    EXPECT_FALSE(store->libraryBusy());

    const CancelToken token;
    // Copies of a token share one state, so cancelling the captured copy cancels the read that is
    // running. The body itself ends normally, and the read notices afterwards.
    EXPECT_THROW(runBody({ newer.id }, [token] { token.cancel(); }, token), Cancelled);
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(LibraryContextHistoryTest, ReadsAreRefusedWhileTheLibraryIsBusyOrInError)
{
    {
        // The inner scope matters: the mark goes when `held` is destroyed, which the check after
        // the scope relies on.
        const LibraryBusyHold held = store->holdBusy();
        EXPECT_EQ(test::refusal([&] { read({ newer.id }); }), LibraryError::unavailable);
        EXPECT_TRUE(store->libraryBusy()) << "a refused read leaves the holder's mark";
    }
    EXPECT_FALSE(store->libraryBusy());
    // An error on the store refuses reads just as work in progress does, with or without a body.
    store->setError(QStringLiteral("Something failed."));
    EXPECT_EQ(test::refusal([&] { read({ newer.id }); }), LibraryError::unavailable);
    EXPECT_EQ(test::refusal([&] { runBody({ newer.id }); }), LibraryError::unavailable);
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(LibraryContextHistoryTest, AReadThatResumesAfterTheStoreWentEndsUnavailable)
{
    std::optional<LibraryError> refused;
    // Captures nothing, because the coroutine may outlive the lambda's closure. The task is moved
    // into its frame, and `refused` refers to the test's own variable.
    const auto readAtQuit = [](QCoro::Task<std::vector<CaptureResult>> reading,
                                std::optional<LibraryError>& refused) -> QCoro::Task<void> {
        try {
            co_await std::move(reading);
        } catch (const LibraryStoreError& error) {
            refused = error.libraryError();
        }
    };
    // Suspended on the archive's worker while the program quits.
    QCoro::Task<void> reading = readAtQuit(history->sourceRecords({ archived.id }, CancelToken()), refused);
    // Both go while the read is still suspended, so on resuming it has to notice that the store is
    // gone and not touch it.
    history.reset();
    store.reset();
    // The archive's worker may answer after the loop first goes idle on a busy machine.
    EXPECT_TRUE(test::processEventsUntil([&] { return reading.isReady(); }));
    EXPECT_EQ(refused, LibraryError::unavailable);
}

} // namespace
