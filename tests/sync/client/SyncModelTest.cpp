/*
 * Drives SyncModel against a fixture that scripts the server, backend and clock, and ends with a
 * direct test of SyncPauseMemory. The state tests install a client with useClient, publish or read
 * a device state and compare what the model derives from it. The storage tests start checkStorage,
 * hold, cut or replace the answer, then look at storageState once the coroutine has finished.
 * Calling client() changes the fixture's lastToken, which names whose answers are held or
 * released, so a test that makes another client must copy the token first.
 */
#include "runtime/UserDefaults.h"
#include "sync/SyncModelFixture.h"
#include "sync/engine/SyncRemoteAdoption.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace cantomelle;
using namespace cantomelle::test;
using Hostile = SyncHostility::Kind;
using StorageKind = SyncStorageState::Kind;

namespace {

// Writes n as eight zero-padded hex digits, so numbered(13) begins 0000000d. The padding makes the
// text order of these identifiers match the order of the numbers, which the sorting expectations
// below rely on.
QUuid numbered(int n)
{
    return QUuid(QStringLiteral("%1-0000-4000-8000-000000000000").arg(n, 8, 16, QLatin1Char('0')));
}

SyncRecord record(const QUuid& id, SyncValue value, bool active = true)
{
    // Read before either branch moves the value into the record.
    const SyncValue::Kind kind = value.kind();
    if (active)
        return SyncRecord { id, kind, 1, SyncRecord::Active { std::move(value) } };
    return SyncRecord { id, kind, 1, SyncRecord::Deleted { std::move(value), 5 } };
}

SyncValue writing()
{
    return SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::unchanged });
}

SyncValue word(const QString& text)
{
    return SyncValue(SyncValue::Vocabulary { text, text });
}

class SyncModelTest : public SyncModelFixture { };

TEST_F(SyncModelTest, TheSameClientTwiceAndNoneAfterNoneChangeNothing)
{
    const QUuid firstPresentation = model->presentationID();
    // The model starts without a client, so null after null is no switch and the presentation must
    // survive.
    model->useClient(nullptr);
    EXPECT_EQ(model->presentationID(), firstPresentation);

    const std::shared_ptr<SyncClient> first = client();
    model->useClient(first);
    const QUuid presentation = model->presentationID();
    const QUuid generation = model->generation();
    // A check left in flight gives the repeated useClient something to disturb: a real switch
    // would put the storage state back to unchecked and revoke the lease.
    QCoro::Task<void> checking = heldCheck();
    model->useClient(first);
    EXPECT_EQ(model->presentationID(), presentation);
    EXPECT_EQ(model->generation(), generation);
    EXPECT_EQ(model->storageState(), SyncStorageState::checking()) << "the running check goes on";
    EXPECT_FALSE(first->lease()->isRevoked());
    // No other client was made since, so lastToken still names the first client's held answer.
    server.releaseAnswer(lastToken);
    finish(checking);
    EXPECT_EQ(model->storageState().kind, StorageKind::ready);
}

TEST_F(SyncModelTest, ASwitchStartsAFreshPresentationAndKeepsEachAccountsPauses)
{
    const std::shared_ptr<SyncClient> first = client();
    model->useClient(first);
    SyncDeviceState state = SyncDeviceState::init(account);
    state.enabledScopes = { SyncScope::library, SyncScope::history };
    state.replica.records.emplace(numbered(1), record(numbered(1), word(QStringLiteral("one"))));
    model->publishState(state, *first);
    // This pause is remembered by account, not by client or presentation. It has to vanish for the
    // other account and come back with a new client of this one.
    model->addUnconfirmedPause(SyncScope::library);
    ASSERT_EQ(model->enabledScopes(), state.enabledScopes);
    ASSERT_EQ(model->privacyRecords().size(), 1u);
    const QUuid presentation = model->presentationID();
    const QUuid generation = model->generation();

    model->useClient(client(otherAccount));
    EXPECT_TRUE(first->lease()->isRevoked()) << "the replaced client's lease is revoked";
    EXPECT_NE(model->presentationID(), presentation);
    EXPECT_NE(model->generation(), generation);
    EXPECT_EQ(model->accountID(), otherAccount);
    EXPECT_TRUE(model->enabledScopes().empty());
    EXPECT_TRUE(model->privacyRecords().empty());
    EXPECT_TRUE(model->unconfirmedPauses().empty()) << "the other account paused nothing";

    // A new client object for the first account. Its pause returns, while the storage state starts
    // again from unchecked.
    model->useClient(client());
    EXPECT_EQ(model->unconfirmedPauses(), std::set<SyncScope> { SyncScope::library });
    EXPECT_EQ(model->storageState(), SyncStorageState::unchecked());
    model->useClient(nullptr);
    EXPECT_EQ(model->accountID(), std::nullopt);
    EXPECT_TRUE(model->unconfirmedPauses().empty());
}

TEST_F(SyncModelTest, APublishedStateShowsWhatItHolds)
{
    const std::shared_ptr<SyncClient> current = client();
    model->useClient(current);
    // Both scopes are paused but the state below has history alone enabled. The library pause
    // therefore counts as confirmed and is dropped, and the history pause stays.
    model->addUnconfirmedPause(SyncScope::library);
    model->addUnconfirmedPause(SyncScope::history);
    SyncDeviceState state = SyncDeviceState::init(account);
    state.enabledScopes = { SyncScope::history };
    // Inserted in the reverse of their text order: 0A000000 sorts before A0000000, so the deleted
    // record must come first in privacyRecords.
    const QUuid upper(QStringLiteral("{A0000000-0000-4000-8000-000000000001}"));
    const QUuid zero(QStringLiteral("{0A000000-0000-4000-8000-000000000001}"));
    state.replica.records.emplace(upper, record(upper, writing()));
    state.replica.records.emplace(zero, record(zero, word(QStringLiteral("zero")), false));
    // A pending Restore for the deleted record. It counts once in pendingCount and also puts the
    // record's identifier in restoringIDs.
    state.replica.pending.emplace(zero,
        SyncMutation { numbered(9), account, zero, SyncValue::Kind::vocabulary, 1, SyncMutation::Restore {},
            word(QStringLiteral("zero")) });
    // Records 3 and 4 both conflict, but 4 also gets a privacy deletion below, which leaves 3
    // alone in conflictIDs.
    state.replica.conflicts.emplace(numbered(3), SyncMutation { numbered(8), account, numbered(3) });
    state.replica.conflicts.emplace(numbered(4), SyncMutation { numbered(7), account, numbered(4) });
    state.privacyDeletions.emplace(numbered(4), SyncPrivacyDeletion { numbered(6), numbered(4) });
    // The request numbers run against the record numbers: request 6 is for record 4 and request 2
    // for record 13. Sorting by record would put request 6 first, so the expectation below tells
    // the two orders apart.
    state.privacyDeletions.emplace(numbered(13), SyncPrivacyDeletion { numbered(2), numbered(13) });
    model->publishState(state, *current);

    EXPECT_EQ(model->unconfirmedPauses(), std::set<SyncScope> { SyncScope::history })
        << "a pause is confirmed once the state has the scope off";
    EXPECT_EQ(model->pendingCount(), 1);
    EXPECT_EQ(model->restoringIDs(), sync::UuidSet { zero });
    EXPECT_EQ(model->conflictIDs(), sync::UuidSet { numbered(3) }) << "a deletion under way is no conflict";
    ASSERT_EQ(model->privacyRecords().size(), 2u);
    EXPECT_EQ(model->privacyRecords()[0].id, zero) << "sorted by identifier text";
    ASSERT_EQ(model->privacyRequests().size(), 2u);
    EXPECT_EQ(model->privacyRequests()[0].id, numbered(2)) << "sorted by the request's identifier";
    EXPECT_TRUE(model->writingGroupIDs().empty()) << "one writing record makes no choice";

    // With a second writing record there is a choice to make, and the group holds both
    // identifiers.
    const QUuid second = numbered(5);
    state.replica.records.emplace(second, record(second, writing()));
    model->publishState(state, *current);
    EXPECT_EQ(model->writingGroupIDs(), (sync::UuidSet { upper, second }));

    // Back to one writing record, so a group can now come only from the adoption. It holds the
    // adoption's second identifier, numbered(12), and not the remaining record.
    state.replica.records.erase(second);
    SyncRemoteAdoption adoption { numbered(11), numbered(12), SyncValue::Kind::writingPreferences, 2 };
    adoption.supersededWritingRevisions = sync::UuidMap<qint64> {};
    state.remoteAdoptions.emplace(adoption.id, adoption);
    model->publishState(state, *current);
    EXPECT_EQ(model->writingGroupIDs(), sync::UuidSet { numbered(12) });
}

TEST_F(SyncModelTest, ANewDictationsOriginComesFromTheLastStateReadForTheCurrentClient)
{
    // This client is never given to the model. It turns history on beforehand, so the state the
    // model later reads for its own client already has the scope and a consentID to compare with.
    const std::shared_ptr<SyncClient> enabling = client();
    QCoro::Task<void> enablingHistory = enabling->enableScope(SyncScope::history);
    finish(enablingHistory);
    QCoro::Task<SyncDeviceState> reading = enabling->readState();
    const SyncDeviceState state = test::waitFor(reading);
    ASSERT_TRUE(state.enabledScopes.contains(SyncScope::history));

    EXPECT_EQ(model->newDictationOrigin(), std::nullopt) << "no client";
    model->useClient(client());
    // useClient starts the read itself, but the event loop has not run since, so there is no state
    // to take an origin from.
    EXPECT_EQ(model->newDictationOrigin(), std::nullopt) << "nothing read yet";
    const CaptureSyncOrigin expected { account, state.consentID, CaptureSyncOrigin::Source::newDictation };
    EXPECT_TRUE(processEventsUntil([&] { return model->newDictationOrigin() == expected; }));

    // The state already read stays as it was; the revoked lease alone is enough to withhold the
    // origin.
    model->client()->lease()->revoke();
    EXPECT_EQ(model->newDictationOrigin(), std::nullopt) << "a revoked lease stamps nothing";

    // A revoked client cannot give an origin again, so a new one is installed and its state has to
    // be read before the pause is tried.
    model->useClient(client());
    EXPECT_TRUE(processEventsUntil([&] { return model->newDictationOrigin() == expected; }));
    model->addUnconfirmedPause(SyncScope::history);
    EXPECT_EQ(model->newDictationOrigin(), std::nullopt) << "paused here, though the state has history on";
}

// What ends a check before its answer, and whether a newer check follows it.
struct LateCase {
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // hold only letters, digits and underscores.
    const char* name;
    enum class Ending { switchClient, reset, resetThenNewCheck, cancelCaller } ending;
};

// Runs one check per LateCase, ends it while its answer is held at the server, and then lets the
// answer go.
class LateStorageReply : public SyncModelFixture, public ::testing::WithParamInterface<LateCase> { };

TEST_P(LateStorageReply, ChangesNothingButItsOwnCleanUp)
{
    using Ending = LateCase::Ending;
    model->useClient(client());
    // Copied because the switchClient case calls client() again, which changes lastToken.
    const QString heldToken = lastToken;
    CancelToken caller;
    server.holdAnswers(heldToken, true);
    QCoro::Task<void> checking = model->checkStorage(caller);
    // Waits until the answer is held at the server. Without this the ending could come before the
    // request was sent, and no late reply would be tested.
    ASSERT_TRUE(processEventsUntil([&] { return server.heldAnswers(heldToken) == 1; }));
    std::optional<QCoro::Task<void>> newer;
    switch (GetParam().ending) {
    case Ending::switchClient:
        model->useClient(client());
        break;
    case Ending::reset:
        model->resetStorageCheck();
        break;
    case Ending::resetThenNewCheck:
        model->resetStorageCheck();
        // Holding is turned off before the newer check starts, so that its own reply is not kept
        // back.
        server.holdAnswers(heldToken, false);
        newer.emplace(model->checkStorage());
        break;
    case Ending::cancelCaller:
        caller.cancel();
        break;
    }
    // Released after the ending has taken effect, which is what makes this reply late.
    server.releaseAnswer(heldToken);
    finish(checking);
    if (newer) {
        finish(*newer);
        // The old check must not clean up what now belongs to the newer one, neither its state nor
        // its result.
        EXPECT_EQ(model->storageState().kind, StorageKind::ready) << "the newer check stands";
    } else {
        // An abandoned check leaves unchecked rather than failed, and must clear the running flag
        // so that another can start.
        EXPECT_EQ(model->storageState(), SyncStorageState::unchecked());
        EXPECT_FALSE(model->storageCheckRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(SyncModel, LateStorageReply,
    ::testing::Values(LateCase { "switch", LateCase::Ending::switchClient }, LateCase { "reset", LateCase::Ending::reset },
        LateCase { "newerCheck", LateCase::Ending::resetThenNewCheck },
        LateCase { "cancelled", LateCase::Ending::cancelCaller }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncModelTest, ACheckWhileOneRunsSendsNothingMoreAndNoClientFailsAtOnce)
{
    // Without a client the coroutine is finished before the event loop runs, and the failure is
    // already in storageState.
    QCoro::Task<void> alone = model->checkStorage();
    EXPECT_TRUE(alone.isReady());
    EXPECT_EQ(model->storageState(), SyncStorageState::failed(SyncModelFailure::accountUnavailable));

    model->useClient(client());
    QCoro::Task<void> first = heldCheck();
    QCoro::Task<void> second = model->checkStorage();
    // The second call returns at once and does not wait for the first, whose answer is still held.
    EXPECT_TRUE(second.isReady());
    // Gives a stray second request time to reach the server before the requests are counted.
    runUntilIdle();
    EXPECT_EQ(server.requests("cantomelle_my_sync_storage").size(), 1u);
    server.releaseAnswer(lastToken);
    finish(first);
    ASSERT_EQ(model->storageState().kind, StorageKind::ready);
    EXPECT_EQ(model->storageState().usage.accountID, account);
    EXPECT_EQ(model->storageState().checkedAt, clock.date());
}

// One bad answer and the failure it must be shown as. An empty hostility leaves the server
// behaving normally, for rows that supply a body instead.
struct FailureCase {
    const char* name;
    SyncHostility hostility;
    SyncModelFailure failure;
    // Answered instead of the server's own reply.
    std::string body = {};
};

class StorageFailure : public SyncModelFixture, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(StorageFailure, IsMappedAndKeepsNothing)
{
    model->useClient(client());
    // Copied because the parameter is const and the redirect target, a URL on the second server,
    // is known only at run time.
    SyncHostility hostility = GetParam().hostility;
    hostility.elsewhere = other.url(QStringLiteral("/landed")).toString().toStdString();
    server.setHostility(hostility);
    if (!GetParam().body.empty())
        answerStorage(GetParam().body);
    QCoro::Task<void> checking = model->checkStorage();
    finish(checking);
    EXPECT_EQ(model->storageState(), SyncStorageState::failed(GetParam().failure));
    EXPECT_FALSE(model->storageCheckRunning());
    EXPECT_EQ(other.requests().size(), 0u) << "a redirect is never followed";
}

// Of these rows only the 401 maps to notAuthorized; the others, whether a bad status, a cut reply
// or a body that does not fit, become unavailable. The last two rows script the body:
// negativeCounter puts -1 where the honest test below has 7 active records.
INSTANTIATE_TEST_SUITE_P(SyncModel, StorageFailure,
    ::testing::Values(FailureCase { "extraKey", { Hostile::extraKey }, SyncModelFailure::unavailable },
        FailureCase { "otherAccount", { Hostile::otherAccount }, SyncModelFailure::unavailable },
        FailureCase { "serverError", { Hostile::status, 500 }, SyncModelFailure::unavailable },
        FailureCase { "redirect", { Hostile::status, 302 }, SyncModelFailure::unavailable },
        FailureCase { "refused", { Hostile::status, 401 }, SyncModelFailure::notAuthorized },
        FailureCase { "truncated", { Hostile::truncated }, SyncModelFailure::unavailable },
        FailureCase { "negativeCounter", {}, SyncModelFailure::unavailable, SyncModelFixture::storageBody(-1, 0) },
        FailureCase { "otherMeasurement", {}, SyncModelFailure::unavailable, SyncModelFixture::storageBody(1, 0, 0, 0, "json_utf16_v1") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncModelTest, TheScriptedStorageReplyIsReadWhenHonest)
{
    // The counterpart to the scripted failures above: a body built by the same helper is accepted
    // when its values are valid, so those rows fail because of the value they change.
    answerStorage(storageBody(7, 0));
    model->useClient(client());
    QCoro::Task<void> checking = model->checkStorage();
    finish(checking);
    ASSERT_EQ(model->storageState().kind, StorageKind::ready);
    EXPECT_EQ(model->storageState().usage.activeRecords, 7);
}

TEST_F(SyncModelTest, ASessionExpiredByTheDevicesClockFailsTheCheckWithoutARequest)
{
    model->useClient(client(account, clock.date() + 60));
    // Moves the clock exactly to the session's end, 60 past the start, so the boundary itself
    // already counts as expired.
    clock.setDate(clock.date() + 60);
    QCoro::Task<void> checking = model->checkStorage();
    finish(checking);
    EXPECT_EQ(model->storageState(), SyncStorageState::failed(SyncModelFailure::accountUnavailable));
    EXPECT_EQ(server.syncRequests(), 0);
}

TEST_F(SyncModelTest, ASwitchCancelsTheOldClientsRequestAtTheServer)
{
    model->useClient(client());
    server.setHostility({ .kind = Hostile::heldMidBody });
    QCoro::Task<void> checking = model->checkStorage();
    // The switch has to come while the reply is stuck partway through its body; earlier, there
    // would be no open reply to cancel.
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    model->useClient(client());
    finish(checking);
    EXPECT_EQ(model->storageState(), SyncStorageState::unchecked());
    // The rest of the reply finds the connection closed.
    backend.release();
    EXPECT_TRUE(processEventsUntil([&] { return backend.clientLeft(); }));
}

// Random runs of client switches of one account, revocations, storage checks, late answers and
// resets: a result lands only for the current client, unrevoked, in the presentation it began in.
TEST_F(SyncModelTest, NoStorageAnswerLandsAfterASwitchOrARevocation)
{
    // One started check. The token is what settled uses to find its answer at the server.
    struct Check {
        QString token;
        QUuid presentation;
        std::shared_ptr<SyncClient> client;
        std::optional<QCoro::Task<void>> task;
    };
    std::vector<std::unique_ptr<Check>> checks;
    std::vector<std::string> violations;
    // Presentation of the latest check started. One value is enough because a check is started
    // only when none is running.
    std::optional<QUuid> startedIn;
    int results = 0;
    // Looks at each change signal that arrives while the state is ready, at the moment it is sent.
    // Violations are collected because a fatal assertion inside the lambda would leave only the
    // lambda; the loop reports them with the step number.
    QObject::connect(model.get(), &SyncModel::changed, [&] {
        if (model->storageState().kind != SyncStorageState::Kind::ready)
            return;
        ++results;
        if (!model->client() || model->client()->lease()->isRevoked())
            violations.push_back("a result for a revoked or absent client");
        if (startedIn != model->presentationID())
            violations.push_back("a result of another presentation");
    });
    // True when the unfinished checks are all waiting at the server. Two unfinished checks on one
    // token, for example, need at least two held answers there. Waiting for this after each step
    // keeps the outcome from depending on how far a request had got.
    const auto settled = [&] {
        std::map<QString, int> live;
        for (const auto& check : checks)
            if (!check->task->isReady())
                ++live[check->token];
        for (const auto& [token, count] : live)
            if (server.heldAnswers(token) < count)
                return false;
        return true;
    };
    // A fixed seed gives the same engine output on every run. The distributions may still map it
    // differently in another standard library.
    std::mt19937 random(66);
    // Keeps replaced clients alive with their tokens, so their answers can still be released after
    // a switch.
    std::map<QString, std::shared_ptr<SyncClient>> clients;
    for (int step = 0; step < 1000; ++step) {
        // Ten equally likely draws: two switch the client, one revokes, one removes the client,
        // three start a check, two release an answer and one resets.
        switch (std::uniform_int_distribution(0, 9)(random)) {
        case 0:
        case 1: {
            const std::shared_ptr<SyncClient> next = client();
            // Set before the client is installed, so no check on it can be answered until a
            // release step picks its token.
            server.holdAnswers(lastToken, true);
            clients[lastToken] = next;
            model->useClient(next);
            break;
        }
        case 2:
            // The revoked client stays installed, so later steps can also start checks on it.
            if (model->client())
                model->client()->lease()->revoke();
            break;
        case 3:
            model->useClient(nullptr);
            break;
        case 4:
        case 5:
        case 6:
            // A call while a check runs would return at once without sending a request, so it
            // would add nothing to the run.
            if (model->client() && !model->storageCheckRunning()) {
                auto check = std::make_unique<Check>();
                for (const auto& [token, held] : clients)
                    if (held == model->client())
                        check->token = token;
                check->presentation = model->presentationID();
                check->client = model->client();
                // Set before checkStorage is called, so a signal sent from inside that call is
                // already compared with the right presentation.
                startedIn = check->presentation;
                check->task.emplace(model->checkStorage());
                checks.push_back(std::move(check));
            }
            break;
        case 7:
        case 8: {
            // Takes in replaced and revoked clients as well as the current one; releasing theirs
            // is what produces the late answers.
            std::vector<QString> held;
            for (const auto& [token, owner] : clients)
                if (server.heldAnswers(token) > 0)
                    held.push_back(token);
            // The guard also protects the range below: with an empty list, size() - 1 would wrap
            // to the largest std::size_t.
            if (!held.empty())
                server.releaseAnswer(held[std::uniform_int_distribution<std::size_t>(0, held.size() - 1)(random)]);
            break;
        }
        default:
            model->resetStorageCheck();
            break;
        }
        ASSERT_TRUE(processEventsUntil(settled)) << "step " << step;
        ASSERT_TRUE(violations.empty()) << violations.front() << " at step " << step;
    }
    // Ends all holding so that the checks still outstanding can finish before the final
    // expectations.
    for (const auto& [token, owner] : clients)
        server.holdAnswers(token, false);
    for (const auto& check : checks)
        ASSERT_TRUE(processEventsUntil([&] { return check->task->isReady(); }));
    EXPECT_TRUE(violations.empty());
    EXPECT_FALSE(model->storageCheckRunning());
    // These two lower bounds keep the test from passing emptily, for instance if the model dropped
    // every answer or hardly a check was started.
    EXPECT_GT(results, 5) << "answers that were current still land";
    EXPECT_GT(checks.size(), 50u);
}

TEST(SyncPauseMemory, RemembersPerAccountInMemoryAndInTheDefaults)
{
    const QUuid account(QStringLiteral("{5d1c2b3a-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    const QUuid other(QStringLiteral("{6e2d3c4b-5f6a-4b7c-9d8e-0f1a2b3c4d5e}"));
    TemporaryFolder folder;
    UserDefaults defaults(folder.file(QStringLiteral("defaults.json")));
    // The same expectations run against both stores. The second pass leaves its values in
    // defaults, which the lines after the loop inspect.
    for (const SyncPauseMemory& memory : { SyncPauseMemory::memoryOnly(), SyncPauseMemory::overDefaults(defaults) }) {
        EXPECT_TRUE(memory.paused(account).empty());
        memory.setPaused(account, { SyncScope::library, SyncScope::history });
        EXPECT_EQ(memory.paused(account), (std::set<SyncScope> { SyncScope::library, SyncScope::history }));
        EXPECT_TRUE(memory.paused(other).empty());
        EXPECT_FALSE(memory.historyBackfilled(account));
        memory.setHistoryBackfilled(account);
        EXPECT_TRUE(memory.historyBackfilled(account));
        EXPECT_FALSE(memory.historyBackfilled(other));
    }
    // The key holds the account in upper case without braces, whereas QUuid's own toString gives
    // lower case with braces. A change of spelling would orphan pauses already stored.
    const QString key = QStringLiteral("sync.paused.5D1C2B3A-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(defaults.array(key).value, (Json { "history", "library" })) << "sorted raw values";
    EXPECT_EQ(defaults.boolean(QStringLiteral("sync.historyBackfilled.5D1C2B3A-4E5F-4A6B-8C7D-9E0F1A2B3C4D")).value,
        true);

    const SyncPauseMemory stored = SyncPauseMemory::overDefaults(defaults);
    // Written behind the back of an existing SyncPauseMemory, so paused must read the defaults at
    // the time of the call. Both the unknown name and the number are passed over, and the valid
    // entry survives.
    defaults.setArray(key, Json { "preferences", "everything", 3 });
    EXPECT_EQ(stored.paused(account), std::set<SyncScope> { SyncScope::preferences }) << "unknown entries are skipped";
    // Clearing the pauses overwrites the key, including the entries that could not be read, rather
    // than removing it.
    stored.setPaused(account, {});
    EXPECT_EQ(defaults.array(key).value, Json::array()) << "the empty set is stored as an empty list";
}

} // namespace
