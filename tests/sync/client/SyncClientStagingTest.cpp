/*
 * Exercises the staging functions on a device state in memory, without a client or a server:
 * library candidates and dictations go in, pending changes in the replica come out. What is staged
 * already is passed over, so the same list can be handed in again, which is how a list too long
 * for one update gets through. A library candidate that can't be synced is left out and counted,
 * but a repeated id or a dictation among the library candidates fails the whole call.
 */
#include "SyncEngineFixture.h"
#include "SyncFixtures.h"
#include "sync/client/SyncClientStaging.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

const QUuid kAccount = uuid(700);

SyncDeviceState libraryOn()
{
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    state.enabledScopes.insert(SyncScope::library);
    return state;
}

// Turns a thrown failure into its name, so that refusals compare as text; "none" means the call
// returned.
std::string failureOfCall(const std::function<void()>& call)
{
    try {
        call();
    } catch (...) {
        return failureOf(std::current_exception());
    }
    return "none";
}

LibrarySyncCandidate put(int id, const SyncValue& value)
{
    return LibrarySyncCandidate { uuid(id), kAccount, std::nullopt, value, false };
}

TEST(SyncClientStaging, AnUnsyncableCandidateIsLeftOutAndCountedWhileTheRestAreStaged)
{
    SyncDeviceState state = libraryOn();
    // Candidate 2 has a blank second text, which makes it unsyncable. It sits in the middle to
    // show that the one after it is still reached: of three candidates, two are changed and one is
    // left out.
    const SyncStaging::LibraryStaging staging = SyncStaging::stageLibraryCandidates(state, kAccount,
        { put(1, vocabulary(QStringLiteral("Kubernetes"), QStringLiteral("kube"))),
            put(2, vocabulary(QStringLiteral("Blank"), QStringLiteral(" "))),
            put(3, vocabulary(QStringLiteral("Postgres"), QStringLiteral("pg"))) });
    EXPECT_EQ(staging.outcome.changed, 2);
    EXPECT_EQ(staging.leftOut, 1);
    EXPECT_TRUE(state.replica.pending.contains(uuid(1)));
    EXPECT_FALSE(state.replica.pending.contains(uuid(2)));
    EXPECT_TRUE(state.replica.pending.contains(uuid(3)));
}

TEST(SyncClientStaging, OneUpdateStagesAtMost64AndTheNextTheRest)
{
    SyncDeviceState state = libraryOn();
    std::vector<LibrarySyncCandidate> candidates;
    for (int i = 1; i <= 70; ++i)
        candidates.push_back(put(i, vocabulary(QStringLiteral("Word%1").arg(i), QStringLiteral("w%1").arg(i))));
    // The first call stops at 64 of the 70, the second passes over those and stages the other 6,
    // and the third finds nothing new. A caller with a long list has to call again until changed
    // is 0.
    EXPECT_EQ(SyncStaging::stageLibraryCandidates(state, kAccount, candidates).outcome.changed, 64);
    EXPECT_EQ(SyncStaging::stageLibraryCandidates(state, kAccount, candidates).outcome.changed, 6);
    EXPECT_EQ(SyncStaging::stageLibraryCandidates(state, kAccount, candidates).outcome.changed, 0);
}

TEST(SyncClientStaging, ARepeatedIdOrADictationCandidateAbandonsTheUpdate)
{
    const LibrarySyncCandidate word = put(1, vocabulary(QStringLiteral("Kubernetes"), QStringLiteral("kube")));
    // The first list repeats an id, the second holds a dictation. Each gets a fresh state, so the
    // second failure can't be left over from the first.
    for (const auto& candidates : { std::vector { word, word }, std::vector { put(2, dictation(QStringLiteral("x"))) } }) {
        SyncDeviceState state = libraryOn();
        EXPECT_EQ(failureOfCall([&] { SyncStaging::stageLibraryCandidates(state, kAccount, candidates); }),
            "SyncFailure.invalidRecord");
    }
}

TEST(SyncClientStaging, NewDictationsWaitForTheirCleanupAndSkipOtherOrigins)
{
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    state.enabledScopes.insert(SyncScope::history);
    const auto made = [](int id, std::optional<QString> cleanup, CaptureSyncOrigin::Source source, QUuid account) {
        CaptureResult capture;
        capture.id = uuid(id);
        capture.text = QStringLiteral("Dictated %1").arg(id);
        capture.createdAt = 100 + id;
        capture.cleanupState = std::move(cleanup);
        // The origin's consent is left null, and dictations 1 and 3 are staged with it all the
        // same.
        capture.localSyncOrigin = CaptureSyncOrigin { account, QUuid(), source };
        return capture;
    };
    using S = CaptureSyncOrigin::Source;
    const std::vector<CaptureResult> dictations { made(1, QStringLiteral("cleaned"), S::newDictation, kAccount),
        made(2, QStringLiteral("pending"), S::newDictation, kAccount), made(3, std::nullopt, S::newDictation, kAccount),
        made(4, QStringLiteral("cleaned"), S::selectedHistory, kAccount),
        made(5, QStringLiteral("cleaned"), S::newDictation, uuid(701)) };
    // Dictation 1 is cleaned and 3 has no cleanup to wait for, which makes 2 staged. Dictation 2
    // is still pending, 4 comes from selected history and 5 belongs to another account, so these
    // three are passed over.
    EXPECT_EQ(SyncStaging::stageNewDictations(state, kAccount, dictations), 2);
    EXPECT_TRUE(state.replica.pending.contains(uuid(1)));
    EXPECT_TRUE(state.replica.pending.contains(uuid(3)));
    EXPECT_EQ(SyncStaging::stageNewDictations(state, kAccount, dictations), 0) << "staged already";
}

} // namespace
