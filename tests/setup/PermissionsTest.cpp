/*
 * Drives the model of the microphone, speech and accessibility permissions through a fake whose
 * answers the tests set by hand. The model reads the fake when it is made and again on refresh or
 * when a request ends, so a changed field in the fake stays unseen until one of these happens. The
 * model keeps using the fake after construction, which is why the fake is declared first and
 * outlives it. Trials and turn-on requests stay pending in the fake until the test answers them,
 * which lets a test act in between.
 */
#include "setup/Permissions.h"
#include "support/FakePermissionChecks.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace cantomelle {
namespace {

using test::FakePermissionChecks;

TEST(Permissions, ReadsTheChecksWhenMade)
{
    FakePermissionChecks checks;
    checks.microphoneStatus = CaptureAuthorization::restricted;
    checks.speechStatus = AuthorizationStatus::restricted;
    checks.enabled = true;
    Permissions permissions(checks);
    EXPECT_EQ(permissions.microphone(), CaptureAuthorization::restricted);
    EXPECT_EQ(permissions.speech(), AuthorizationStatus::restricted);
    EXPECT_TRUE(permissions.accessibility());
    EXPECT_FALSE(permissions.requesting());
}

TEST(Permissions, RefreshPublishesOnlyAChange)
{
    FakePermissionChecks checks;
    Permissions permissions(checks);
    QSignalSpy changed(&permissions, &Permissions::changed);
    // Nothing has changed since construction, so this re-read must not signal.
    permissions.refresh();
    EXPECT_EQ(changed.count(), 0);
    checks.enabled = true;
    permissions.refresh();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(permissions.accessibility());
}

TEST(Permissions, AMicrophoneTrialIsAskedOnceAndReReadWhenItEnds)
{
    FakePermissionChecks checks;
    Permissions permissions(checks);
    permissions.requestMicrophone();
    EXPECT_TRUE(permissions.requesting());
    // A request made while a trial is running is ignored rather than queued: the fake still holds
    // one.
    permissions.requestMicrophone();
    EXPECT_EQ(checks.pendingTrials(), 1u) << "no second trial while one runs";

    // Changed while the trial is pending and with no call to refresh, so the model can learn of it
    // only from the re-read at the end of the trial.
    checks.enabled = true;
    checks.endTrial(false);
    EXPECT_FALSE(permissions.requesting());
    EXPECT_EQ(permissions.microphone(), CaptureAuthorization::denied);
    EXPECT_TRUE(permissions.accessibility()) << "all three are re-read";

    permissions.requestMicrophone();
    EXPECT_EQ(checks.pendingTrials(), 1u) << "a failed trial can be tried again";
    checks.endTrial(true);
    // Needs all three: the microphone from the trial just ended, accessibility from enabled set
    // further up, and speech as the fake reports it from the start.
    EXPECT_TRUE(permissions.allGranted());
}

TEST(Permissions, NoTrialWithoutAMicrophoneOrWhenOneOpened)
{
    // With restricted there is no microphone to try, and with authorized there is nothing left to
    // find out, so in both cases the request ends without a trial.
    for (CaptureAuthorization status : { CaptureAuthorization::restricted, CaptureAuthorization::authorized }) {
        FakePermissionChecks checks;
        checks.microphoneStatus = status;
        Permissions permissions(checks);
        permissions.requestMicrophone();
        EXPECT_EQ(checks.pendingTrials(), 0u);
        EXPECT_FALSE(permissions.requesting());
    }
}

TEST(Permissions, ALateTrialAnswerFindsNoModel)
{
    FakePermissionChecks checks;
    // Held by pointer so that the model can be destroyed while both of its requests are still
    // open.
    auto permissions = std::make_unique<Permissions>(checks);
    permissions->requestMicrophone();
    bool answered = false;
    permissions->requestAccessibility([&answered](bool) { answered = true; });
    permissions.reset();
    // Both answers arrive after the model is gone. They must neither touch it nor call the
    // callback it was given.
    checks.endTrial(true);
    checks.answerTurnOn(true);
    EXPECT_FALSE(answered);
}

TEST(Permissions, TurningOnAccessibilityWritesTheAnswerEvenWhenUnchanged)
{
    FakePermissionChecks checks;
    Permissions permissions(checks);
    QSignalSpy changed(&permissions, &Permissions::changed);
    // Empty means no answer yet, which a plain bool could not tell from the answer false.
    std::optional<bool> answer;
    permissions.requestAccessibility([&answer](bool enabled) { answer = enabled; });
    EXPECT_EQ(changed.count(), 0) << "the answer comes later";
    // Accessibility was off and stays off, yet the signal is sent once. This differs from refresh,
    // which is silent when nothing changed.
    checks.answerTurnOn(false);
    EXPECT_EQ(answer, false);
    EXPECT_EQ(changed.count(), 1);
    // The callback may be left out; the model is updated all the same.
    permissions.requestAccessibility();
    checks.answerTurnOn(true);
    EXPECT_TRUE(permissions.accessibility());
}

TEST(Permissions, RequestingSpeechReReadsTheModel)
{
    FakePermissionChecks checks;
    checks.speechStatus = AuthorizationStatus::restricted;
    Permissions permissions(checks);
    // Changed only after the model has read the old status, so the new one can come from nowhere
    // but the re-read in requestSpeech. The result is checked straight away, without running a
    // loop.
    checks.speechStatus = AuthorizationStatus::authorized;
    permissions.requestSpeech();
    EXPECT_EQ(permissions.speech(), AuthorizationStatus::authorized);
}

// One combination of the three permissions, with the answer expected from allGranted in the last
// field.
struct GrantCase {
    CaptureAuthorization microphone;
    AuthorizationStatus speech;
    bool accessibility;
    bool all;
};

class AllGranted : public ::testing::TestWithParam<GrantCase> {};

TEST_P(AllGranted, NeedsAllThree)
{
    FakePermissionChecks checks;
    checks.microphoneStatus = GetParam().microphone;
    checks.speechStatus = GetParam().speech;
    checks.enabled = GetParam().accessibility;
    EXPECT_EQ(Permissions(checks).allGranted(), GetParam().all);
}

using Mic = CaptureAuthorization;
using Speech = AuthorizationStatus;
// The first row grants everything and each later row takes away one permission, so a check that
// forgot any of the three would fail. A permission that was never asked for counts as not granted.
INSTANTIATE_TEST_SUITE_P(Cases, AllGranted,
    ::testing::Values(GrantCase { Mic::authorized, Speech::authorized, true, true },
        GrantCase { Mic::notDetermined, Speech::authorized, true, false },
        GrantCase { Mic::authorized, Speech::notDetermined, true, false },
        GrantCase { Mic::authorized, Speech::restricted, true, false },
        GrantCase { Mic::denied, Speech::authorized, true, false },
        GrantCase { Mic::authorized, Speech::authorized, false, false }));

} // namespace
} // namespace cantomelle
