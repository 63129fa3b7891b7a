/*
 * Drives the writing choice bindings with a client that has pulled two style records, a writing
 * store on disk and a notification centre that a spy can watch. A choice is made in two steps: a
 * review is taken first, then handed back together with the chosen side. The tests follow that
 * path to the stored style, the enabled scopes and the number of notifications, and also cover a
 * missing writing store, a null client and a review bound to another client.
 */
#include "SyncClientFixture.h"

#include "DeviceStateFixtures.h"

#include "runtime/NotificationCenter.h"
#include "store/LibraryError.h"
#include "store/LibraryStore.h"
#include "sync/client/SyncWritingChoiceBindings.h"

#include <QSignalSpy>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

const SyncValue kLight = SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::light });

// Styles 10 (email) and 11 (light) pulled by the client; this device's own writing store.
class SyncWritingChoiceBindingsTest : public SyncClientReviews {
public:
    void SetUp() override
    {
        SyncClientReviews::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would run on a fixture that was not set up.
        if (IsSkipped())
            return;
        writing.emplace(WritingPreferenceStore::folderURL(temp.path(), kFolder),
            WritingPreferenceState::fromLegacyStyle(std::nullopt, true));
        putOnServer(10, kStyle);
        putOnServer(11, kLight);
        // The pass comes after both records are on the server, because a later test expects its
        // review to list two.
        passUntilDone(*client);
    }

    // The store is looked up when the loader is called, not when it is made. The lambda holds this
    // fixture's pointer, so it must not outlive the test.
    WritingStoreLoader loader(bool withStore)
    {
        return [this, withStore]() -> std::optional<WritingPreferenceStore> {
            return withStore ? writing : std::nullopt;
        };
    }

    SyncWritingChoiceBindings bindings(bool withStore)
    {
        return makeSyncWritingChoiceBindings(nullptr, loader(withStore), &notifications);
    }

    WritingPreferenceStyle storedStyle()
    {
        // Loads the style from the store again, so a test sees what was written rather than what a
        // binding reported.
        return test::waitFor(runInBackground([this] { return writing->load(); })).style;
    }

    // Empty until SetUp, as its folder is derived from the temporary one.
    std::optional<WritingPreferenceStore> writing;
    NotificationCenter notifications;
};

TEST_F(SyncWritingChoiceBindingsTest, WithoutAWritingStoreNothingIsHeldAndNoReviewIsMade)
{
    const SyncWritingChoiceBindings choice = bindings(false);
    // With no store, asking what is held gives an empty answer, while asking for a review fails.
    EXPECT_EQ(test::waitFor(choice.heldWritingChoice(client, {})), std::nullopt);
    try {
        test::waitFor(choice.reviewWritingChoice(client, {}));
        ADD_FAILURE() << "a review without a writing store";
    } catch (const LibraryFailure& failure) {
        EXPECT_EQ(failure.error(), LibraryError::unavailable);
    }
}

TEST_F(SyncWritingChoiceBindingsTest, ChoosingASyncedStyleWritesItAndPostsOnce)
{
    const SyncWritingChoiceBindings choice = bindings(true);
    const SyncWritingChoiceReview review = test::waitFor(choice.reviewWritingChoice(client, {}));
    ASSERT_EQ(review.records.size(), 2u);
    // Attached after the review, so the count covers the choice alone.
    QSignalSpy posted(&notifications, &NotificationCenter::posted);
    test::waitFor(choice.chooseWriting(client, review, SyncWritingChoice::cloud(uuid(10)), {}));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).at(0).toString(), Notifications::writingPreferencesChanged);
    EXPECT_EQ(storedStyle(), WritingPreferenceStyle::email);
}

TEST_F(SyncWritingChoiceBindingsTest, PausingIsRefusedBeforeAnyStateIsReadOnceTheLibraryIsGone)
{
    const SyncWritingChoiceBindings choice = bindings(true);
    try {
        // The loader does supply a store here, so the refusal comes from the null client.
        test::waitFor(choice.pauseWritingChoice(nullptr, {}, SyncWritingPauseChoice::device, {}));
        ADD_FAILURE() << "paused without the library";
    } catch (const LibraryFailure& failure) {
        EXPECT_EQ(failure.error(), LibraryError::unavailable);
    }
}

TEST_F(SyncWritingChoiceBindingsTest, AnAdoptionThatPausesLibrarySyncSwitchesItOffAndPostsOnce)
{
    const SyncWritingChoiceBindings choice = bindings(true);
    const SyncWritingChoiceReview first = test::waitFor(choice.reviewWritingChoice(client, {}));
    // Runs the body on the device state inside the store's update, under the lease's fence, and
    // hands back what the body returns: nothing for the first call below, the adoption for the
    // second.
    const auto decided = [&](auto body) {
        return test::waitFor(client->store()->update(client->lease()->fence(), {}, std::move(body)));
    };
    decided([&](SyncDeviceState& s) {
        client->adoptWritingChoice(s, first, SyncWritingChoice::cloud(uuid(10)), first.local);
    });
    // The first update changed the device state, so the choice is applied with a review taken
    // after it, not with the first one.
    const SyncWritingChoiceReview underWay = test::waitFor(choice.reviewWritingChoice(client, {}));
    const SyncRemoteAdoption adoption = decided([&](SyncDeviceState& s) {
        return client->applyWritingChoice(s, underWay, SyncWritingPauseChoice::device, underWay.local);
    });
    ASSERT_EQ(adoption.pausesLibraryAfterWritingChoice, std::optional(true));
    QSignalSpy posted(&notifications, &NotificationCenter::posted);
    test::waitFor(applyAdoptedWriting(client, loader(true), adoption, &notifications, {}));
    EXPECT_EQ(posted.size(), 1);
    EXPECT_FALSE(test::waitFor(client->readState()).enabledScopes.contains(SyncScope::library));
}

TEST_F(SyncWritingChoiceBindingsTest, AStaleReviewIsRefusedWithoutANotification)
{
    const SyncWritingChoiceBindings choice = bindings(true);
    SyncWritingChoiceReview review = test::waitFor(choice.reviewWritingChoice(client, {}));
    // Only the client id is altered; the chosen record 10 is still one the review covers, so the
    // refusal can be put down to the id.
    review.clientID = QUuid::createUuid();
    QSignalSpy posted(&notifications, &NotificationCenter::posted);
    EXPECT_EQ(failureOf(choice.chooseWriting(client, review, SyncWritingChoice::cloud(uuid(10)), {})),
        "SyncFailure.wrongAccount");
    EXPECT_EQ(posted.size(), 0);
}

} // namespace
