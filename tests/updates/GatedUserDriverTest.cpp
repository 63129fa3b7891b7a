/*
 * Tests how a found update waits on an asynchronous gate before it reaches the standard driver or
 * is answered with a dismissal. A test starts an approval, ends it by hand through ScriptedGate,
 * then lets runUntilIdle carry the outcome on. Results are read from two records: the call log
 * shared with the fake standard driver, and the choices sent back to whoever reported the update.
 * A table of cases then sends the driver's other calls through and checks that each is logged at
 * once and that its reply finds the way back.
 */
#include "updates/GatedUserDriver.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"
#include "support/platform/FakeUpdateFramework.h"
#include "updates/UpdateGateError.h"

#include "runtime/OneShot.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// A gate whose approvals end when the test says, each with no error or a refusal.
class ScriptedGate final : public UpdateGate {
public:
    // The outcome is stored before the coroutine suspends, so a test can complete it as soon as
    // the update has been reported. The stored copy and the awaited one share their state. The
    // index in `pending` follows the order of the requests: after found("2") and found("3"),
    // pending[1] belongs to version 3.
    QCoro::Task<void> approve(UpdatePolicy::ItemFacts facts) override
    {
        OneShot<std::optional<QString>> outcome;
        pending.push_back(outcome);
        versions.push_back(facts.version.value_or(QString()));
        // An empty optional lets the coroutine return, which is an approval; a string becomes the
        // text of the UpdateFileError that refuses the update.
        const std::optional<QString> refused = co_await outcome;
        if (refused)
            throw UpdateFileError(*refused);
    }

    std::vector<OneShot<std::optional<QString>>> pending;
    std::vector<QString> versions;
};

UpdateItem itemOf(const char* version)
{
    UpdateItem item;
    item.versionString = QString::fromLatin1(version);
    return item;
}

class GatedUserDriverTest : public ManualClockTest {
protected:
    // Each answer is stored with the version it was given for, so a test can tell which of several
    // found updates was answered. Only the pointer is captured, so `version` must outlive the
    // reply; the tests pass literals.
    void found(const char* version, bool userInitiated = false)
    {
        driver.showUpdateFound(itemOf(version), UpdateUserState { userInitiated },
            [this, version](UpdateChoice choice) { choices.emplace_back(version, choice); });
    }

    // Members are built in this order: the log comes before the fake that writes to it, and both
    // the fake and the gate come before the driver that is built on them.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    FakeStandardUserDriver standard { calls };
    std::shared_ptr<ScriptedGate> gate = std::make_shared<ScriptedGate>();
    GatedUserDriver driver { standard, gate };
    std::vector<std::pair<std::string, UpdateChoice>> choices;
};

TEST_F(GatedUserDriverTest, NothingIsShownWhileTheGateDecides)
{
    found("2");
    // Draining the loop here proves that the update is held by the gate and not merely waiting for
    // its turn to run.
    runUntilIdle();
    EXPECT_TRUE(calls->isEmpty());
    gate->pending[0].complete(std::optional<QString>());
    runUntilIdle();
    EXPECT_EQ(*calls, QStringList { QStringLiteral("updateFound version=2 user=0") });
}

TEST_F(GatedUserDriverTest, ASecondFoundUpdateDropsTheFirstOutcome)
{
    found("2");
    found("3");
    // The approvals end in reverse order. The newer one is shown first, so the older approval
    // arrives when there is already an update on show and must not replace it.
    gate->pending[1].complete(std::optional<QString>());
    runUntilIdle();
    gate->pending[0].complete(std::optional<QString>());
    runUntilIdle();
    EXPECT_EQ(*calls, QStringList { QStringLiteral("updateFound version=3 user=0") });
    EXPECT_TRUE(choices.empty());
    // Read after both completions: two found updates and one outcome shown leave the generation at
    // 3, and the stale approval is already behind us.
    EXPECT_EQ(driver.found().generation(), 3);
}

TEST_F(GatedUserDriverTest, ALateRefusalOfADroppedApprovalIsNotAnswered)
{
    found("2");
    found("3");
    // Version 2 has been replaced by version 3 at this point, so its refusal must neither dismiss
    // anything nor stand in for the answer to version 3.
    gate->pending[0].complete(std::optional<QString>(QStringLiteral("late")));
    runUntilIdle();
    EXPECT_TRUE(choices.empty());
    // Set up only after the late refusal has run its course, so the expected warning belongs to
    // the refusal of version 3.
    const ExpectWarning refused(QStringLiteral("Update refused before download: bad"));
    gate->pending[1].complete(std::optional<QString>(QStringLiteral("bad")));
    runUntilIdle();
    EXPECT_EQ(choices, (std::vector<std::pair<std::string, UpdateChoice>> { { "3", UpdateChoice::dismiss } }));
}

TEST_F(GatedUserDriverTest, ADismissalDropsThePendingOutcome)
{
    found("2", true);
    driver.dismissUpdateInstallation();
    // A refusal would normally be answered with dismiss. Coming after the dismissal it must add
    // neither a choice nor a second entry in the log.
    gate->pending[0].complete(std::optional<QString>(QStringLiteral("bad")));
    runUntilIdle();
    EXPECT_EQ(*calls, QStringList { QStringLiteral("dismissInstallation") });
    EXPECT_TRUE(choices.empty());
}

TEST_F(GatedUserDriverTest, AnOutcomeAfterTheDriverWentDoesNothing)
{
    // A driver of its own, on the heap, can be destroyed while its approval is still pending. The
    // fixture's gate lives on, so the approval can still be completed afterwards.
    auto gone = std::make_unique<GatedUserDriver>(standard, gate);
    gone->showUpdateFound(
        itemOf("2"), UpdateUserState {}, [this](UpdateChoice choice) { choices.emplace_back("2", choice); });
    gone.reset();
    gate->pending[0].complete(std::optional<QString>());
    runUntilIdle();
    EXPECT_TRUE(calls->isEmpty());
    EXPECT_TRUE(choices.empty());
}

// One call and its way back: `call` makes it, `recorded` is the single log entry it must leave,
// `answer` makes the fake reply, and `answered` is what the caller must then have heard. Calls
// without a reply have an empty `answer` and an empty `answered`.
struct ForwardCase {
    const char* name;
    std::function<void(UpdateUserDriver&, QStringList& answers)> call;
    std::function<void(FakeStandardUserDriver&)> answer;
    const char* recorded;
    const char* answered;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ForwardCase& c, std::ostream* out)
{
    *out << c.name;
}

class ForwardedCallTest : public GatedUserDriverTest, public ::testing::WithParamInterface<ForwardCase> { };

TEST_P(ForwardedCallTest, ReachesTheStandardDriverWithItsReply)
{
    QStringList answers;
    GetParam().call(driver, answers);
    // Compared before any reply and without draining the loop, so the call must be forwarded
    // synchronously and exactly once.
    EXPECT_EQ(*calls, QStringList { QString::fromLatin1(GetParam().recorded) });
    if (GetParam().answer)
        GetParam().answer(standard);
    // Joining keeps the count visible: a reply delivered twice would read "on,on" and fail against
    // "on".
    EXPECT_EQ(answers.join(QLatin1Char(',')), QString::fromLatin1(GetParam().answered));
}

auto note(QStringList& answers, const char* what)
{
    // Holds the list by reference, so the callback may only run while the test body that owns the
    // list is active.
    return [&answers, what] { answers.append(QString::fromLatin1(what)); };
}

// The names double as test name suffixes, so they must be unique and made of letters and digits.
// Where a case has {} for `answer`, the std::function is empty and the test skips it.
INSTANTIATE_TEST_SUITE_P(Calls, ForwardedCallTest,
    ::testing::Values(
        ForwardCase { "permission",
            [](auto& d, auto& a) { d.showUpdatePermissionRequest([&a](bool on) { a.append(on ? "on" : "off"); }); },
            [](auto& s) { s.permissionReply(true); }, "permissionRequest", "on" },
        ForwardCase { "userInitiatedCheck",
            [](auto& d, auto& a) { d.showUserInitiatedUpdateCheck(note(a, "cancelled")); },
            [](auto& s) { s.cancellation(); }, "userInitiatedCheck", "cancelled" },
        ForwardCase {
            "releaseNotes", [](auto& d, auto&) { d.showUpdateReleaseNotes("notes"); }, {}, "releaseNotes bytes=5", "" },
        ForwardCase { "releaseNotesFailed",
            [](auto& d, auto&) { d.showUpdateReleaseNotesFailedToDownload(QStringLiteral("offline")); }, {},
            "releaseNotesFailed offline", "" },
        ForwardCase { "notFound",
            [](auto& d, auto& a) { d.showUpdateNotFound(QStringLiteral("latest"), note(a, "acknowledged")); },
            [](auto& s) { s.acknowledgement(); }, "updateNotFound latest", "acknowledged" },
        ForwardCase { "updaterError",
            [](auto& d, auto& a) {
                d.showUpdaterError(UpdateError { QStringLiteral("d"), 4, {} }, note(a, "acknowledged"));
            },
            [](auto& s) { s.acknowledgement(); }, "updaterError d 4", "acknowledged" },
        ForwardCase { "downloadInitiated", [](auto& d, auto& a) { d.showDownloadInitiated(note(a, "cancelled")); },
            [](auto& s) { s.cancellation(); }, "downloadInitiated", "cancelled" },
        ForwardCase { "expectedLength", [](auto& d, auto&) { d.showDownloadDidReceiveExpectedContentLength(9); }, {},
            "expectedLength 9", "" },
        ForwardCase {
            "receivedData", [](auto& d, auto&) { d.showDownloadDidReceiveData(4); }, {}, "receivedData 4", "" },
        ForwardCase { "extractionStarted", [](auto& d, auto&) { d.showDownloadDidStartExtractingUpdate(); }, {},
            "extractionStarted", "" },
        ForwardCase { "extractionProgress", [](auto& d, auto&) { d.showExtractionReceivedProgress(0.5); }, {},
            "extractionProgress 0.5", "" },
        ForwardCase { "readyToInstall",
            [](auto& d, auto& a) {
                // Any choice but install is noted as "other", so a changed choice shows up as a
                // wrong answer.
                d.showReadyToInstallAndRelaunch(
                    [&a](UpdateChoice c) { a.append(c == UpdateChoice::install ? "install" : "other"); });
            },
            [](auto& s) { s.choiceReply(UpdateChoice::install); }, "readyToInstall", "install" },
        ForwardCase { "installing", [](auto& d, auto& a) { d.showInstallingUpdate(true, note(a, "retry")); },
            [](auto& s) { s.acknowledgement(); }, "installing terminated=1", "retry" },
        ForwardCase { "installed",
            [](auto& d, auto& a) { d.showUpdateInstalledAndRelaunched(true, note(a, "acknowledged")); },
            [](auto& s) { s.acknowledgement(); }, "installed relaunched=1", "acknowledged" },
        ForwardCase { "inFocus", [](auto& d, auto&) { d.showUpdateInFocus(); }, {}, "updateInFocus", "" },
        ForwardCase {
            "dismiss", [](auto& d, auto&) { d.dismissUpdateInstallation(); }, {}, "dismissInstallation", "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GatedUserDriverTest, FocusIsForwardedOnlyWhereTheStandardDriverOffersIt)
{
    // The table's inFocus case covers the opposite setting, with the flag left as the fixture
    // makes it.
    standard.offersFocus = false;
    EXPECT_FALSE(driver.offersUpdateInFocus());
    driver.showUpdateInFocus();
    EXPECT_TRUE(calls->isEmpty());
}

} // namespace
