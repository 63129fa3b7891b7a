/*
 * Tests how a device settles its writing style against the styles in the cloud. A review is built
 * from the state and the local style; adoptWritingChoice then records the side chosen as an
 * adoption, and applyWritingChoice pauses a choice that is under way. Both run inside a store
 * update under the lease's fence, and a failure thrown there abandons the update, so the state
 * file keeps its bytes. A review goes stale when the consent or the client changes.
 */
#include "SyncClientFixture.h"

#include "DeviceStateFixtures.h"

#include <functional>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// Serves both as cloud style 11 and as the local style, which is why the pause at the end expects
// light.
const SyncValue kLight = SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::light });

SyncLocalReview localStyle(bool keptOnDevice)
{
    return SyncLocalReview { QString(64, u'd'), kLight, keptOnDevice };
}

// Writing styles 10 and, when asked, 11 on the server, pulled by the client.
class SyncClientWriting : public SyncClientReviews {
public:
    void pullStyles(int count)
    {
        putOnServer(10, kStyle);
        if (count > 1)
            putOnServer(11, kLight);
        passUntilDone(*client);
    }

    SyncWritingChoiceReview review(const SyncLocalReview& local)
    {
        return built([&](const SyncDeviceState& s) { return client->makeWritingChoiceReview(s, local); });
    }

    // For decisions that must succeed: the result of the body comes back through the update, and a
    // failure would escape and fail the test. Refusals go through adoptFailure, which gives the
    // name instead.
    template <class Body> auto decided(Body body)
    {
        return test::waitFor(client->store()->update(client->lease()->fence(), {}, std::move(body)));
    }

    std::string adoptFailure(const SyncWritingChoiceReview& seen, const SyncWritingChoice& choice)
    {
        // The review's own local style is passed back as the last argument, so a difference
        // between the two can't be what causes the refusal.
        return failureOf(client->store()->update(client->lease()->fence(), {},
            [&](SyncDeviceState& s) { client->adoptWritingChoice(s, seen, choice, seen.local); }));
    }
};

struct OfferRow {
    const char* name;
    int styles;
    bool keptOnDevice;
    const char* expected;
};

class SyncClientWritingOffer : public SyncClientWriting, public ::testing::WithParamInterface<OfferRow> { };

TEST_P(SyncClientWritingOffer, IsMadeOnlyWhenThereIsAChoice)
{
    pullStyles(GetParam().styles);
    EXPECT_EQ(failureBuilding([&](const SyncDeviceState& s) {
        return client->makeWritingChoiceReview(s, localStyle(GetParam().keptOnDevice));
    }),
        GetParam().expected);
}

// A single cloud style leaves nothing to choose, so building the review fails with
// conflictPending. A local style kept on the device adds a second side, and the same single style
// can then be reviewed. Two cloud styles are enough without it.
INSTANTIATE_TEST_SUITE_P(Cases, SyncClientWritingOffer,
    ::testing::Values(OfferRow { "two_styles", 2, false, "none" },
        OfferRow { "one_style", 1, false, "SyncFailure.conflictPending" },
        OfferRow { "one_style_local_kept", 1, true, "none" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncClientWriting, TheOneCloudStyleOverAKeptLocalStyleIsAPlainAdoptionThatAllowsTheDownload)
{
    pullStyles(1);
    const SyncWritingChoiceReview seen = review(localStyle(true));
    EXPECT_EQ(seen.clientID, client->identity());
    EXPECT_EQ(seen.records.size(), 1u);
    const SyncRemoteAdoption adoption = decided([&](SyncDeviceState& s) {
        return client->adoptWritingChoice(s, seen, SyncWritingChoice::cloud(uuid(10)), seen.local);
    });
    EXPECT_EQ(adoption.permitsDeviceDownload, std::optional(true));
    // The one cloud style has no others beside it to supersede, so this stays unset. The next test
    // has two styles and finds it filled.
    EXPECT_FALSE(adoption.supersededWritingRevisions);
}

TEST_F(SyncClientWriting, ACloudChoiceAmongSeveralIsAWritingChoice)
{
    pullStyles(2);
    const SyncWritingChoiceReview seen = review(localStyle(false));
    const SyncRemoteAdoption adoption = decided([&](SyncDeviceState& s) {
        return client->adoptWritingChoice(s, seen, SyncWritingChoice::cloud(uuid(10)), seen.local);
    });
    EXPECT_EQ(adoption.recordID, uuid(10));
    EXPECT_TRUE(adoption.supersededWritingRevisions);
    // The adoption handed back by the update is also the one stored, under the id of the style
    // that was chosen.
    EXPECT_EQ(state().remoteAdoptions.at(uuid(10)), adoption);
}

struct ChoiceRow {
    const char* name;
    bool keptOnDevice;
    SyncWritingChoice choice;
    const char* expected;
};

class SyncClientWritingRefusal : public SyncClientWriting, public ::testing::WithParamInterface<ChoiceRow> { };

TEST_P(SyncClientWritingRefusal, WritesNothing)
{
    pullStyles(2);
    const SyncWritingChoiceReview seen = review(localStyle(GetParam().keptOnDevice));
    // Taken after the review is built, so only the refused choice could account for a difference.
    const QByteArray before = stateBytes();
    EXPECT_EQ(adoptFailure(seen, GetParam().choice), GetParam().expected);
    EXPECT_EQ(stateBytes(), before);
}

// Both rows have two cloud styles and a current review, so the choice itself is at fault: the
// device's side can't be taken while its style is kept on the device, and a failed draft needs a
// conflict first.
INSTANTIATE_TEST_SUITE_P(Cases, SyncClientWritingRefusal,
    ::testing::Values(
        ChoiceRow { "device_while_kept_on_device", true, SyncWritingChoice::device(), "SyncFailure.invalidAction" },
        ChoiceRow {
            "draft_without_conflict", false, SyncWritingChoice::failedDraft(uuid(10)), "SyncFailure.invalidAction" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncClientWriting, AStaleWritingReviewIsRefused)
{
    pullStyles(2);
    const SyncWritingChoiceReview seen = review(localStyle(false));
    renewConsent();
    EXPECT_EQ(adoptFailure(seen, SyncWritingChoice::cloud(uuid(10))), "SyncFailure.disabled");
    // The consent is still the renewed one, yet the failure changes from disabled to wrongAccount.
    // The client's identity is therefore checked before the consent.
    replaceClient();
    EXPECT_EQ(adoptFailure(seen, SyncWritingChoice::cloud(uuid(10))), "SyncFailure.wrongAccount");
}

TEST_F(SyncClientWriting, PausingNeedsAChoiceUnderWayAndTheStyleItKeeps)
{
    pullStyles(2);
    const SyncWritingChoiceReview first = review(localStyle(false));
    const auto pauseFailure = [&](const SyncWritingChoiceReview& seen, SyncWritingPauseChoice choice) {
        return failureOf(client->store()->update(client->lease()->fence(), {},
            [&](SyncDeviceState& s) { client->applyWritingChoice(s, seen, choice, seen.local); }));
    };
    // No choice has been stored yet, so there is no adoption to pause.
    EXPECT_EQ(pauseFailure(first, SyncWritingPauseChoice::device), "SyncFailure.inconsistentRevision");
    decided([&](SyncDeviceState& s) {
        client->adoptWritingChoice(s, first, SyncWritingChoice::cloud(uuid(10)), first.local);
    });
    // The cloud choice carries no style of its own to keep.
    const SyncWritingChoiceReview underWay = review(localStyle(false));
    // The second review must carry the adoption just stored. Without it, the pauses below would
    // fail for the same reason as the one above.
    ASSERT_TRUE(underWay.adoption);
    const QByteArray before = stateBytes();
    EXPECT_EQ(pauseFailure(underWay, SyncWritingPauseChoice::saved), "SyncFailure.invalidRecord");
    EXPECT_EQ(stateBytes(), before);
    // The refused pause changed nothing, so the same review is still current and can be used
    // again.
    const SyncRemoteAdoption paused = decided([&](SyncDeviceState& s) {
        return client->applyWritingChoice(s, underWay, SyncWritingPauseChoice::device, underWay.local);
    });
    // Pausing with device keeps the style in the local review, which is light, whereas the cloud
    // choice had none to offer.
    EXPECT_EQ(paused.chosenWritingStyle, std::optional(SyncValue::WritingStyle::light));
    EXPECT_EQ(paused.pausesLibraryAfterWritingChoice, std::optional(true));
}

} // namespace
