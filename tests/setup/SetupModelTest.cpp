/*
 * Checks the model behind the setup guide without any window: which pages are in the flow, where
 * it opens, when it moves on and what it stores. Tests set the permission fake, the fact sources
 * or the saved defaults, then call refresh, which turns them into facts and may start a delayed
 * advance. The manual clock decides when that advance runs and whether a dictation is recent
 * enough to count.
 */
#include "runtime/UserDefaults.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "support/FakePermissionChecks.h"
#include "support/Fixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace cantomelle {
namespace {

using enum SetupPage;

class SetupModelTest : public test::ManualClockTest {
protected:
    SetupModelTest() : defaults(folder.file("defaults.json")) {}
    // A pending advance ends while the event loop still runs.
    void TearDown() override
    {
        m_model.reset();
        ManualClockTest::TearDown();
    }

    // Builds the model at the first call, not in the constructor, so a test can first write
    // answers or flags that the model should find at its start.
    SetupModel& model()
    {
        if (!m_model)
            m_model = std::make_unique<SetupModel>(defaults);
        return *m_model;
    }
    void refresh() { model().refreshFacts(permissions, sources); }
    // Call this before anything uses model() or refresh(), so that the saved answers are there
    // when the model is made.
    void store(const SetupAnswers& answers) { SetupAnswerStore(defaults).save(answers); }
    // Changes only the fakes; the model's facts follow at the next refresh.
    void allowPermissions()
    {
        checks.microphoneStatus = CaptureAuthorization::authorized;
        checks.speechStatus = AuthorizationStatus::authorized;
        checks.enabled = true;
    }
    // Moves the clock in small steps so that a pending advance may run.
    void wait(double seconds)
    {
        test::runUntilIdle();
        clock.advance(Seconds(seconds));
        test::runUntilIdle();
    }
    void doneExceptOtherApp()
    {
        allowPermissions();
        defaults.setBoolean(SetupModel::shortcutConfirmedKey, true);
        // Ten seconds ahead, so the insertion is later than a presentation made now and counts as
        // a dictation.
        sources.confirmedInsertion = clock.date() + 10;
    }

    test::TemporaryFolder folder;
    UserDefaults defaults;
    test::FakePermissionChecks checks;
    Permissions permissions { checks };
    SetupFactSources sources;

private:
    std::unique_ptr<SetupModel> m_model;
};

TEST_F(SetupModelTest, AFreshInstallStartsAtWelcomeAndGainsTheAccountPage)
{
    EXPECT_EQ(model().currentPage(), welcome);
    EXPECT_EQ(model().facts(), SetupFacts {});
    // A shortcut counts as ready even before the first refresh.
    EXPECT_TRUE(model().facts().shortcutReady);
    sources.account.configured = true;
    refresh();
    // Without accounts, index 4 is the microphone page; the account page enters right after
    // features and pushes the rest back by one.
    EXPECT_EQ(model().flow().pages.at(4), account);
    EXPECT_EQ(model().currentPage(), welcome);
    EXPECT_FALSE(model().presented());
}

TEST_F(SetupModelTest, ASavedPageInTheFlowIsResumedAtTheFirstRefresh)
{
    SetupAnswers answers;
    answers.page = QStringLiteral("tryIt");
    store(answers);
    refresh();
    EXPECT_EQ(model().currentPage(), tryIt);
    EXPECT_EQ(model().pendingResume(), std::nullopt);
}

TEST_F(SetupModelTest, ASavedPageOutsideTheFlowWaitsUntilItEntersOrTheGuideMoves)
{
    SetupAnswers answers;
    // The cleanup page is not in the flow without accounts, so the saved name cannot be resumed
    // yet and is kept as pending.
    answers.page = QStringLiteral("cleanup");
    answers.places = { SetupPlace::email };
    store(answers);
    refresh();
    EXPECT_EQ(model().currentPage(), welcome);
    EXPECT_EQ(model().pendingResume(), QStringLiteral("cleanup"));
    sources.account.configured = true;
    refresh();
    EXPECT_EQ(model().currentPage(), cleanup);

    // An explicit move settles where the guide is, so a saved page no longer has a claim.
    model().present(speech);
    EXPECT_EQ(model().pendingResume(), std::nullopt);
}

TEST_F(SetupModelTest, PresentOpensOnTheFirstOpenStep)
{
    checks.microphoneStatus = CaptureAuthorization::authorized;
    refresh();
    model().present();
    // Microphone is done and the fake already allows speech, so accessibility is the first step
    // still open.
    EXPECT_EQ(model().currentPage(), accessibility);
    EXPECT_TRUE(model().presented());
}

TEST_F(SetupModelTest, PresentWithEveryStepButOtherAppDoneShowsDoneOnlyWithPlaces)
{
    doneExceptOtherApp();
    model().present(speech);
    refresh();
    // No step is left to open on, and without a chosen place the done page is not offered.
    // Choosing one changes that, although otherApp is still unhandled.
    model().present();
    EXPECT_EQ(model().currentPage(), speech) << "no places: the index stays";
    model().togglePlace(SetupPlace::messages);
    model().present();
    EXPECT_EQ(model().currentPage(), done);
}

TEST_F(SetupModelTest, OpeningByItselfStartsAtWelcomeUntilTheGuideHasMoved)
{
    checks.microphoneStatus = CaptureAuthorization::authorized;
    refresh();
    // The microphone is already done, yet a guide that opens by itself still begins at welcome as
    // long as nobody has moved in it.
    model().presentByItself();
    EXPECT_EQ(model().currentPage(), welcome);
    EXPECT_TRUE(model().presented());

    model().next();
    model().presentByItself();
    EXPECT_EQ(model().currentPage(), accessibility) << "a guide that has moved opens on the first open step";
}

TEST_F(SetupModelTest, PresentWithWelcomeShowsWelcome)
{
    model().present(tryIt);
    // Welcome given by name is a page like the others and does not mean that the model should
    // choose.
    model().present(welcome);
    EXPECT_EQ(model().currentPage(), welcome);
}

TEST_F(SetupModelTest, OnlyADictationAfterPresentingCounts)
{
    // From a start at T, the insertion is at T + 5 and the guide is presented at T + 10, so it is
    // too old. The next one, at T + 11, counts.
    sources.confirmedInsertion = clock.date() + 5;
    clock.setDate(clock.date() + 10);
    model().present(tryIt);
    refresh();
    EXPECT_FALSE(model().facts().dictated);
    sources.confirmedInsertion = clock.date() + 1;
    refresh();
    EXPECT_TRUE(model().facts().dictated);
}

TEST_F(SetupModelTest, ATryItThatWorkedStaysWorkedAfterARestart)
{
    model().present(tryIt);
    sources.confirmedInsertion = clock.date() + 1;
    refresh();
    ASSERT_TRUE(model().facts().dictated);
    EXPECT_TRUE(defaults.boolean(SetupModel::tryItWorkedKey).valueOr(false));

    SetupModel restarted(defaults);
    // The second model gets no insertion at all, so the fact can only come from the stored flag.
    restarted.refreshFacts(permissions, {});
    EXPECT_TRUE(restarted.facts().dictated);
    // Presenting sets a new starting time for dictations, which must not undo a success already
    // stored.
    restarted.present(tryIt);
    restarted.refreshFacts(permissions, {});
    EXPECT_TRUE(restarted.facts().dictated) << "presenting again keeps what worked";
}

TEST_F(SetupModelTest, AStepDoneWhileShownMovesOnAfterTheDelay)
{
    // A restricted speech step is not done, so the move from microphone stops there and does not
    // pass on.
    checks.speechStatus = AuthorizationStatus::restricted;
    model().present(microphone);
    // This refresh sees the step open and the next sees it done; only that change starts the
    // delay.
    refresh();
    checks.microphoneStatus = CaptureAuthorization::authorized;
    refresh();
    // The waits add up to 0.91 seconds and so stand on both sides of the advance delay.
    wait(0.89);
    EXPECT_EQ(model().currentPage(), microphone);
    wait(0.02);
    EXPECT_EQ(model().currentPage(), speech);
    EXPECT_EQ(model().answers().page, QStringLiteral("speech"));

    refresh();
    wait(5);
    EXPECT_EQ(model().currentPage(), speech) << "one advance per arrival";
}

TEST_F(SetupModelTest, AStepAlreadyDoneOnArrivalDoesNotMoveOn)
{
    // Allowed before the first refresh on this page, so the step is never seen going from open to
    // done and a person can return to read it.
    checks.microphoneStatus = CaptureAuthorization::authorized;
    model().present(microphone);
    refresh();
    refresh();
    wait(5);
    EXPECT_EQ(model().currentPage(), microphone);
}

TEST_F(SetupModelTest, TryItMovesOnAfterItsLongerDelay)
{
    model().present(tryIt);
    refresh();
    sources.confirmedInsertion = clock.date() + 1;
    refresh();
    // 1.59 seconds is still too early and 1.61 is enough, well beyond the delay of the other
    // steps.
    wait(1.59);
    EXPECT_EQ(model().currentPage(), tryIt);
    wait(0.02);
    EXPECT_NE(model().currentPage(), tryIt);
}

TEST_F(SetupModelTest, APendingAdvanceDoesNothingOnceThePageOrPresentationChanged)
{
    model().present(microphone);
    refresh();
    checks.microphoneStatus = CaptureAuthorization::authorized;
    refresh();
    // The advance is already waiting when the page changes. When it wakes, it must not move the
    // guide on from a page it was not started for.
    model().present(welcome);
    wait(1);
    EXPECT_EQ(model().currentPage(), welcome);

    checks.speechStatus = AuthorizationStatus::restricted;
    model().present(speech);
    refresh();
    checks.speechStatus = AuthorizationStatus::authorized;
    refresh();
    // The same for a guide that closes: the page stays where it was, although its step is done.
    model().setPresented(false);
    wait(1);
    EXPECT_EQ(model().currentPage(), speech);
}

TEST_F(SetupModelTest, APendingAdvanceEndsWithTheModel)
{
    // A model of the test's own, so that it can be destroyed while its advance is waiting.
    auto owned = std::make_unique<SetupModel>(defaults);
    owned->present(microphone);
    owned->refreshFacts(permissions, sources);
    checks.microphoneStatus = CaptureAuthorization::authorized;
    owned->refreshFacts(permissions, sources);
    // Lets the advance begin its sleep; otherwise the model would go before there was anything to
    // end.
    test::runUntilIdle();
    owned.reset();
    wait(1);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(SetupModelTest, NextFromSpeechPassesDoneStepsToOtherAppOrDone)
{
    doneExceptOtherApp();
    sources.account.configured = true;
    sources.account.signedIn = true;
    model().present(speech);
    refresh();
    // Accessibility, shortcut and tryIt are all done, so one call passes them and stops at
    // otherApp.
    model().next();
    EXPECT_EQ(model().currentPage(), otherApp);

    defaults.setBoolean(SetupModel::otherAppHandledKey, true);
    model().present(speech);
    refresh();
    model().next();
    EXPECT_EQ(model().currentPage(), done);

    // The stored answer is still true, but without accounts it does not count, so the page is
    // shown again.
    sources.account = {};
    model().present(speech);
    refresh();
    model().next();
    EXPECT_EQ(model().currentPage(), otherApp) << "without accounts the phone edition is never done";
}

TEST_F(SetupModelTest, NextNeverPassesTheLastPage)
{
    model().present(otherApp);
    model().next();
    EXPECT_EQ(model().currentPage(), done);
    model().next();
    EXPECT_EQ(model().currentPage(), done);
    EXPECT_EQ(model().flow().index, int(model().flow().pages.size()) - 1);
}

TEST_F(SetupModelTest, NextNeverPassesAPageThatIsNotAStep)
{
    // Every permission is given, yet next from welcome stops at places: only steps can be done,
    // and places is a page to choose on.
    allowPermissions();
    refresh();
    model().next();
    EXPECT_EQ(model().currentPage(), places);
}

TEST_F(SetupModelTest, SkipRemembersThePageAndMovesOn)
{
    model().present(shortcut);
    model().skip();
    EXPECT_EQ(model().currentPage(), tryIt);
    EXPECT_EQ(model().answers().skipped, std::set { QStringLiteral("shortcut") });
    // Skipping is saved at once, not when the guide closes.
    EXPECT_EQ(SetupAnswerStore(defaults).load(), model().answers());
}

TEST_F(SetupModelTest, TheFirstFeatureToggleStartsFromTheSuggestion)
{
    model().present(speech);
    model().toggleFeature(SetupFeature::dictation);
    EXPECT_TRUE(model().answers().featuresChosen);
    // The suggestion holds dictation and sync. The first toggle copies it and then takes dictation
    // out, instead of starting from an empty set with dictation alone.
    EXPECT_EQ(model().answers().features, std::set { SetupFeature::sync });
    // Accessibility, shortcut and tryIt leave the flow with dictation, while microphone and speech
    // stay.
    EXPECT_EQ(model().flow().pages, (std::vector { welcome, places, placesDemo, features, microphone, speech,
                                        otherApp, done }));
    EXPECT_EQ(model().currentPage(), speech);
    EXPECT_EQ(SetupAnswerStore(defaults).load(), model().answers());
}

TEST_F(SetupModelTest, LosingTheCurrentPageKeepsTheIndexWithinTheNewPages)
{
    model().present(tryIt);
    EXPECT_EQ(model().flow().index, 8);
    model().toggleFeature(SetupFeature::dictation);
    // Eight pages remain, so index 8 would lie past the end and is brought down to 7.
    EXPECT_EQ(model().flow().index, 7) << "the old index, clamped to the new last page";
    EXPECT_EQ(model().currentPage(), done);
}

TEST_F(SetupModelTest, TogglingAPlaceSavesWithoutRebuilding)
{
    QSignalSpy changed(&model(), &SetupModel::changed);
    // Notes goes on and off again with email in between, so only email remains, and each toggle is
    // announced once.
    model().togglePlace(SetupPlace::notes);
    model().togglePlace(SetupPlace::email);
    model().togglePlace(SetupPlace::notes);
    EXPECT_EQ(model().answers().places, std::set { SetupPlace::email });
    EXPECT_EQ(SetupAnswerStore(defaults).load().places, std::set { SetupPlace::email });
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(SetupModelTest, SectionProgressFillsUpToTheCurrentPage)
{
    model().toggleFeature(SetupFeature::dictation);
    model().present(speech);
    EXPECT_EQ(model().sections(),
        (std::vector { SetupSection::aboutYou, SetupSection::picks, SetupSection::setUp, SetupSection::done }));
    // The third section holds microphone, speech and otherApp here. Speech is the second of the
    // three, hence 2/3, and the last section is still empty.
    EXPECT_EQ(model().sectionProgress(), (std::vector { 1.0, 1.0, 2.0 / 3.0, 0.0 }));
}

TEST_F(SetupModelTest, RefreshWithNothingChangedPublishesNothing)
{
    // The first refresh may change facts, so the spy is attached only afterwards.
    refresh();
    QSignalSpy changed(&model(), &SetupModel::changed);
    refresh();
    EXPECT_EQ(changed.count(), 0);
    sources.account.signedIn = true;
    refresh();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SetupModelTest, RestrictedMapsFromEachStatusOwnValue)
{
    // The two statuses are separate enum types, so each value is checked by name for both and not
    // by a shared number.
    checks.microphoneStatus = CaptureAuthorization::restricted;
    checks.speechStatus = AuthorizationStatus::restricted;
    refresh();
    EXPECT_EQ(model().facts().microphone, PermissionFact::restricted);
    EXPECT_EQ(model().facts().speech, PermissionFact::restricted);
    checks.microphoneStatus = CaptureAuthorization::denied;
    checks.speechStatus = AuthorizationStatus::denied;
    refresh();
    EXPECT_EQ(model().facts().microphone, PermissionFact::denied);
    EXPECT_EQ(model().facts().speech, PermissionFact::denied);
}

TEST_F(SetupModelTest, PresentAndRefreshWriteNoDefaults)
{
    model().present();
    refresh();
    // Opening the guide or reading the facts is not an answer, so a person who chose nothing
    // leaves no saved answers behind.
    EXPECT_FALSE(defaults.contains(SetupAnswerStore::defaultsKey));
}

} // namespace
} // namespace cantomelle
