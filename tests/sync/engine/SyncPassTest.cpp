#include "SyncEngineFixture.h"

#include <QFile>

#include <algorithm>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using SyncPass = SyncEngineTest;

std::vector<QUuid> idsInSendingOrder(std::vector<SyncMutation> mutations)
{
    std::sort(mutations.begin(), mutations.end(),
        [](const SyncMutation& a, const SyncMutation& b) { return a.id.toString() < b.id.toString(); });
    std::vector<QUuid> ids;
    for (const SyncMutation& m : mutations)
        ids.push_back(m.id);
    return ids;
}

TEST_F(SyncPass, TenPendingMutationsGoEightThenTwoInTheOrderOfTheirIds)
{
    const std::vector<QUuid> order = idsInSendingOrder(stagePuts(1, 10));
    EXPECT_EQ(pass(), SyncPassResult::moreWork);
    EXPECT_EQ(wire.sentMutations(), std::vector<QUuid>(order.begin(), order.begin() + 8));
    EXPECT_EQ(pass(), SyncPassResult::idle);
    EXPECT_EQ(wire.sentMutations(), order);
    EXPECT_EQ(state().replica.records, server.records());
}

TEST_F(SyncPass, AMutationReplacedAfterItWasChosenIsNotSent)
{
    const std::vector<SyncMutation> staged = stagePuts(1, 2);
    const std::vector<QUuid> order = idsInSendingOrder(staged);
    const SyncMutation& second = staged[0].id == order[1] ? staged[0] : staged[1];
    wire.holdReplies(true);
    Outcome<SyncPassResult> running;
    auto passing = runInto(engine->pass(SyncScope::library), running);
    untilHeldOrDone(running);
    // The newer edit takes the place of the one chosen.
    const SyncMutation newer = update([&](SyncDeviceState& s) {
        s.replica.pending.erase(second.recordID);
        return s.stageLibraryPut(second.recordID, vocabulary("newer"));
    });
    wire.holdReplies(false);
    wire.deliverAll();
    test::waitFor(passing);
    EXPECT_EQ(running.value, SyncPassResult::moreWork) << failureOf(running.error);
    EXPECT_EQ(wire.sentMutations(), std::vector<QUuid> { order[0] });

    EXPECT_EQ(pass(), SyncPassResult::idle);
    EXPECT_EQ(wire.sentMutations(), (std::vector<QUuid> { order[0], newer.id }));
}

TEST_F(SyncPass, MutationsOfOtherScopesAreNeitherSentNorCounted)
{
    update([](SyncDeviceState& s) { s.stageNewDictation(uuid(50), dictation("history")); });
    EXPECT_EQ(pass(SyncScope::library), SyncPassResult::idle);
    EXPECT_TRUE(wire.sentMutations().empty());
    EXPECT_EQ(wire.requests().size(), 1u);
}

TEST_F(SyncPass, AFreshScopePullsFromZeroAndIsIdleAfterOneEmptyPage)
{
    EXPECT_EQ(pass(SyncScope::preferences), SyncPassResult::idle);
    ASSERT_EQ(wire.requests().size(), 1u);
    EXPECT_EQ(wire.requests()[0].after, 0);
    EXPECT_EQ(wire.requests()[0].pageSize, syncPullPageSize);
}

TEST_F(SyncPass, AServerWithMoreThanEightPagesEndsThePassAfterEight)
{
    for (int i = 0; i < 8 * syncPullPageSize + 1; ++i)
        putFromElsewhere(1000 + i, vocabulary(QString::number(i)));
    EXPECT_EQ(pass(), SyncPassResult::moreWork);
    EXPECT_EQ(wire.requests().size(), 8u);
    EXPECT_EQ(state().replica.cursor(SyncScope::library), 8 * syncPullPageSize);
    EXPECT_EQ(pass(), SyncPassResult::idle);
    EXPECT_EQ(state().replica.records, server.records());
}

struct PageRow {
    const char* name;
    std::function<void(SyncServerPage&)> alter;
    std::string failure;
    std::optional<SyncPassResult> result;
};

class SyncPassPages : public SyncEngineTest, public ::testing::WithParamInterface<PageRow> { };

TEST_P(SyncPassPages, AnOddPageEndsThePassWithoutMovingTheCursor)
{
    putFromElsewhere(1, vocabulary("elsewhere"));
    wire.alterNextPage(GetParam().alter);
    std::optional<SyncPassResult> result;
    std::string failure = "none";
    try {
        result = pass();
    } catch (...) {
        failure = failureOf(std::current_exception());
    }
    EXPECT_EQ(failure, GetParam().failure);
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(wire.requests().size(), 1u);
    EXPECT_EQ(state().replica.cursor(SyncScope::library), 0);
    EXPECT_TRUE(state().replica.records.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SyncPassPages,
    ::testing::Values(PageRow { "Maintenance",
                          [](SyncServerPage& p) {
                              p = SyncServerPage { p.accountID, p.scope, p.after, p.after, {}, true };
                          },
                          "none", SyncPassResult::moreWork },
        PageRow { "AnotherScope", [](SyncServerPage& p) { p.scope = SyncScope::history; }, "SyncFailure.invalidRecord",
            std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// Three mutations, the second in sending order refused by the row's failure.
struct RefusalRow {
    const char* name;
    std::function<void(test::SyncServerTransport&, const QUuid& recordID)> refuse;
    std::string failure;
    // Set aside for the engine's life, or sent again by the next pass.
    bool setAside;
    // The server applied the change and only its reply was refused.
    bool serverTookIt = false;
};

class SyncPassRefusals : public SyncEngineTest, public ::testing::WithParamInterface<RefusalRow> { };

TEST_P(SyncPassRefusals, ARefusedMutationIsSetAsideOrEndsThePass)
{
    const std::vector<SyncMutation> staged = stagePuts(1, 3);
    const std::vector<QUuid> order = idsInSendingOrder(staged);
    const auto byID = [&](const QUuid& id) {
        return *std::find_if(staged.begin(), staged.end(), [&](const SyncMutation& m) { return m.id == id; });
    };
    GetParam().refuse(wire, byID(order[1]).recordID);
    putFromElsewhere(99, vocabulary("elsewhere"));

    EXPECT_EQ(passFailure(), GetParam().failure);
    if (GetParam().setAside) {
        EXPECT_EQ(wire.sentMutations(), order);
        EXPECT_EQ(server.records().size(), GetParam().serverTookIt ? 4u : 3u);
        EXPECT_EQ(state().replica.cursor(SyncScope::library), server.head());
        // Not sent again, and not waiting either.
        EXPECT_EQ(pass(), SyncPassResult::idle);
        EXPECT_EQ(wire.sentMutations(), order);
        EXPECT_EQ(state().replica.pending.contains(byID(order[1]).recordID), !GetParam().serverTookIt);
    } else {
        EXPECT_EQ(wire.sentMutations(), (std::vector<QUuid> { order[0], order[1] }));
        EXPECT_EQ(wire.pullSizes().size(), 0u);
        EXPECT_EQ(passFailure(), GetParam().failure);
        EXPECT_EQ(wire.sentMutations(), (std::vector<QUuid> { order[0], order[1], order[1] }));
    }
}

void refuseWith(SyncHTTPFailure failure, test::SyncServerTransport& wire, const QUuid& recordID)
{
    wire.refuseMutationsOf(recordID, failure);
}

INSTANTIATE_TEST_SUITE_P(Rows, SyncPassRefusals,
    ::testing::Values(RefusalRow { "Rejected", std::bind_front(refuseWith, SyncHTTPFailure::rejected),
                          "SyncHTTPFailure.rejected", true },
        RefusalRow { "InvalidRequest", std::bind_front(refuseWith, SyncHTTPFailure::invalidRequest),
            "SyncHTTPFailure.invalidRequest", true },
        RefusalRow { "InvalidResponse", std::bind_front(refuseWith, SyncHTTPFailure::invalidResponse),
            "SyncHTTPFailure.invalidResponse", true },
        RefusalRow { "RefusedByTheState",
            [](test::SyncServerTransport& wire, const QUuid& recordID) {
                wire.alterRepliesOf(recordID, [](SyncServerReply& r) { r.operationID = uuid(5); });
            },
            "SyncFailure.invalidAction", true, true },
        RefusalRow { "Unavailable", std::bind_front(refuseWith, SyncHTTPFailure::unavailable),
            "SyncHTTPFailure.unavailable", false },
        RefusalRow { "RateLimited", std::bind_front(refuseWith, SyncHTTPFailure::rateLimited),
            "SyncHTTPFailure.rateLimited", false },
        RefusalRow { "NotAuthorized", std::bind_front(refuseWith, SyncHTTPFailure::notAuthorized),
            "SyncHTTPFailure.notAuthorized", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncPass, APageTooLargeIsAskedAgainWithFewerRecordsWithinThePass)
{
    const QString large(900'000, QLatin1Char('x'));
    for (int i = 1; i <= 3; ++i)
        putFromElsewhere(i, SyncValue(SyncValue::Snippet { QStringLiteral("trigger %1").arg(i), large }));
    EXPECT_EQ(pass(), SyncPassResult::idle);
    EXPECT_EQ(wire.pullSizes(), (std::vector<int> { 100, 50, 25, 12, 6, 3, 1, 2, 4 }));
    EXPECT_EQ(state().replica.records, server.records());
}

TEST_F(SyncPass, APageTooLargeForOneRecordFailsThePass)
{
    wire.failPullsWith(SyncHTTPFailureError::tooLargeReply());
    EXPECT_EQ(passFailure(), "SyncHTTPFailure.invalidResponse (too large)");
    EXPECT_EQ(wire.pullSizes(), (std::vector<int> { 100, 50, 25, 12, 6, 3, 1 }));
}

TEST_F(SyncPass, AnUnreadableStateFileIsOneDiskFailureAndStaysAsItIs)
{
    const QString path = queue->store().directory() + QStringLiteral("/state.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"schema\": 7, \"state\": ");
    file.close();
    EXPECT_EQ(passFailure(), "SyncDiskFailure.unreadable");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"schema\": 7, \"state\": "));
    EXPECT_TRUE(wire.requests().empty());
}

} // namespace
