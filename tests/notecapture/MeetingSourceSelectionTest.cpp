/*
 * Checks how the app whose sound is recorded gets chosen: detected from what is playing, picked by
 * hand, or asked for when the recording starts. Tests set the fake audio state and the picker's
 * next answer, then call target(), which runs the selection's captureTarget and collects the
 * status texts it reports. A failed choice arrives as an exception from the awaited task, which
 * failureOf turns into a value to compare. The selection makes its own pickers for choices by
 * hand, while target() passes in a separate one, and all of them ask the same scripted presenter.
 */
#include "notecapture/MeetingSourceSelection.h"

#include "notecapture/NoteCaptureFailure.h"
#include "support/EventLoop.h"
#include "support/notecapture/ScriptedPickerPresenter.h"
#include "support/notecapture/TaskEnding.h"
#include "support/platform/FakeMeetingAudio.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// Also used as a picked app in some tests, where choosing ourselves must be refused.
constexpr qint64 kOwnPid = 100;

using ScriptedPresenter = test::ScriptedPickerPresenter;

// Runs the task to its end and returns the exception it threw, or null if it finished normally.
// The task's result is dropped.
template <class Task>
std::exception_ptr failureOf(Task&& task)
{
    try {
        test::waitFor(std::forward<Task>(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

std::optional<NoteCaptureFailure> captureFailure(const std::exception_ptr& error)
{
    return test::captureFailureOf(error);
}

bool cancelled(const std::exception_ptr& error)
{
    return test::isError<Cancelled>(error);
}

class MeetingSourceSelectionTest : public ::testing::Test {
protected:
    // Both apps run from the start, but neither plays sound until a test says so.
    MeetingSourceSelectionTest()
    {
        audio.launch(7, QStringLiteral("Firefox"));
        audio.launch(8, QStringLiteral("Zoom"));
    }

    std::unique_ptr<MeetingPicker> picker() { return std::make_unique<MeetingPicker>(presenter, kOwnPid); }

    // The returned task uses capturePicker and writes to statuses, both of which belong to the
    // fixture, so it must finish before the fixture goes.
    QCoro::Task<MeetingCaptureTarget> target()
    {
        return selection.captureTarget(*capturePicker, [this](const QString& text) { statuses << text; });
    }

    test::FakeMeetingAudio audio;
    // Declared before capturePicker, whose initializer calls picker() and hands this presenter on.
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    // The selection asks for a new picker through this callback, which keeps choose() apart from
    // capturePicker.
    MeetingSourceSelection selection{audio, [this] { return picker(); }, kOwnPid};
    std::unique_ptr<MeetingPicker> capturePicker = picker();
    QStringList statuses;
};

TEST_F(MeetingSourceSelectionTest, oneAppPlayingIsRecordedWithoutThePicker)
{
    audio.playing = {{{7, QStringLiteral("Firefox")}}, false};
    selection.refresh();
    EXPECT_EQ(selection.label(), QStringLiteral("Auto · Firefox"));
    const auto chosen = test::waitFor(target());
    EXPECT_EQ(chosen.app.pid, 7);
    EXPECT_EQ(chosen.name, QStringLiteral("Firefox"));
    // A single status and no dialog show that detection alone settled the choice.
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Preparing Firefox…")});
    EXPECT_EQ(presenter->presented, 0);
}

TEST_F(MeetingSourceSelectionTest, anAnswerThatComesAfterANewerOneIsDropped)
{
    audio.holdLists = true;
    audio.playing = {{{7, QStringLiteral("Firefox")}}, false};
    // With the lists held, both questions stay open and can be answered in either order.
    selection.refresh();
    selection.refresh();
    // The newer question is answered first, with Zoom.
    audio.playing = {{{8, QStringLiteral("Zoom")}}, false};
    audio.answerNewestHeldList();
    test::runUntilIdle();
    EXPECT_EQ(selection.label(), QStringLiteral("Auto · Zoom"));
    // The first question is answered last, with what was playing then.
    audio.playing = {{{7, QStringLiteral("Firefox")}}, false};
    audio.answerHeldLists();
    test::runUntilIdle();
    // The older answer, Firefox, came in last and is ignored: the order of asking counts, not the
    // order of arrival.
    EXPECT_EQ(selection.label(), QStringLiteral("Auto · Zoom"));
}

TEST_F(MeetingSourceSelectionTest, aStartWaitsForTheListsWithoutHoldingTheMainThread)
{
    audio.playing = {{{7, QStringLiteral("Firefox")}}, false};
    audio.holdLists = true;
    std::optional<MeetingCaptureTarget> chosen;
    // Starts the task without waiting for it, so the test can look at the state while the lists
    // are still held.
    auto starting = test::awaitInto(target(), chosen);
    test::runUntilIdle();
    // The loop became idle with the start still pending, so the wait does not block the thread.
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(statuses.isEmpty()) << "nothing is said before the snapshot came";
    audio.answerHeldLists();
    test::runUntilIdle();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->app.pid, 7);
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Preparing Firefox…")});
}

struct UnclearCase {
    const char* name;
    ActiveAudioAppsSnapshot playing;
};

// Runs one test over the snapshots that do not settle on a single app.
class MeetingSourceSelectionUnclear : public MeetingSourceSelectionTest,
                                      public ::testing::WithParamInterface<UnclearCase> {};

TEST_P(MeetingSourceSelectionUnclear, anUnclearSnapshotSendsTheRecordingThroughThePicker)
{
    audio.playing = GetParam().playing;
    selection.refresh();
    EXPECT_EQ(selection.label(), QStringLiteral("Auto · choose when recording"));
    // The answer is ready before the start, so the picker opens and closes within the wait below.
    presenter->next = MeetingContentFilter{{{8, QStringLiteral("Zoom")}}};
    const auto chosen = test::waitFor(target());
    EXPECT_EQ(chosen.app.pid, 8);
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Choose one app to record…")});
    // Automatic detection stores nothing.
    EXPECT_FALSE(selection.manualApp());
}

// One app is not enough by itself: oneButUncertain lists just Firefox, yet its flag sends the
// recording to the picker like none and two do.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingSourceSelectionUnclear,
    ::testing::Values(UnclearCase{"none", {{}, false}},
                      UnclearCase{"two", {{{7, QStringLiteral("Firefox")}, {8, QStringLiteral("Zoom")}}, false}},
                      UnclearCase{"oneButUncertain", {{{7, QStringLiteral("Firefox")}}, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingSourceSelectionTest, aPickedAppThatQuitEndsTheRecordingUntilAutoDetectIsBack)
{
    presenter->next = MeetingContentFilter{{{8, QStringLiteral("Zoom")}}};
    test::waitFor(selection.choose());
    EXPECT_EQ(selection.label(), QStringLiteral("Zoom"));
    ASSERT_TRUE(selection.manualApp());
    EXPECT_GE(presenter->dismissed, 1);
    // Quit, and its id taken by a later process.
    audio.running[8] = 50;
    EXPECT_EQ(captureFailure(failureOf(target())), NoteCaptureFailure::selectedAppClosed);
    // The pick stays in force after the failure, so it has to be cleared before detection can
    // choose Firefox.
    selection.useAutoDetect();
    audio.playing = {{{7, QStringLiteral("Firefox")}}, false};
    EXPECT_EQ(test::waitFor(target()).app.pid, 7);
}

TEST_F(MeetingSourceSelectionTest, aHandPickedAppWithoutAWindowIsConfirmedAndReplaced)
{
    presenter->next = MeetingContentFilter{{{8, QStringLiteral("Zoom")}}};
    test::waitFor(selection.choose());
    // Done after the pick, so that Zoom is already selected when it turns out to have no window.
    audio.windowed.clear();
    presenter->next = MeetingContentFilter{{{7, QStringLiteral("Firefox")}}};
    const auto chosen = test::waitFor(target());
    EXPECT_EQ(chosen.app.pid, 7);
    EXPECT_EQ(statuses.back(), QStringLiteral("Confirm the app to record…"));
    // The confirmed app replaces the stored pick, unlike an app picked during automatic detection,
    // which is not stored.
    EXPECT_EQ(selection.selectedName(), QStringLiteral("Firefox"));
}

TEST_F(MeetingSourceSelectionTest, theDetectedAppFallingSilentBeforeTheStartShowsThePicker)
{
    audio.playing = {{{7, QStringLiteral("Firefox")}}, false};
    // The sound stops while the windows are being read, which is after Firefox was detected and
    // announced. That is why both status texts appear, in this order.
    audio.onWindowsRead = [this] { audio.playing = {{}, false}; };
    presenter->next = MeetingContentFilter{{{8, QStringLiteral("Zoom")}}};
    EXPECT_EQ(test::waitFor(target()).app.pid, 8);
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Preparing Firefox…"), QStringLiteral("Choose one app to record…")}));
}

TEST_F(MeetingSourceSelectionTest, aCancelledPickChangesNothingAndAFailedOneSaysSo)
{
    // An answer without a filter is a cancelled pick, and it leaves no message.
    presenter->next = std::optional<MeetingContentFilter>{};
    test::waitFor(selection.choose());
    EXPECT_FALSE(selection.selectionMessage());
    EXPECT_FALSE(selection.choosing());
    // Two apps in one answer make the pick fail, which leaves a message but no picked app.
    presenter->next = MeetingContentFilter{{{7, QStringLiteral("Firefox")}, {8, QStringLiteral("Zoom")}}};
    test::waitFor(selection.choose());
    EXPECT_EQ(selection.selectionMessage(), QStringLiteral("App selection failed. Try Choose app again."));
    EXPECT_FALSE(selection.manualApp());
}

TEST_F(MeetingSourceSelectionTest, aRecordingWhileThePickIsOpenIsAnInvalidSelection)
{
    // Nothing is scripted, so this pick stays open while the recording tries to start.
    auto choosing = selection.choose();
    test::runUntilIdle();
    ASSERT_TRUE(selection.choosing());
    EXPECT_EQ(captureFailure(failureOf(target())), NoteCaptureFailure::invalidSelection);
    // The open pick is ended and waited for, so that its task does not outlast the test.
    presenter->answerWith(std::nullopt);
    test::waitFor(choosing);
}

struct FilterCase {
    const char* name;
    MeetingContentFilter filter;
};

class MeetingSourceSelectionFilters : public MeetingSourceSelectionTest,
                                      public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MeetingSourceSelectionFilters, onlyOneLiveOtherAppPassesTheCheck)
{
    // The check throws straight from the call, without a task or a picker.
    EXPECT_THROW(selection.validate(GetParam().filter), NoteCaptureError);
}

// Each filter breaks one rule: no app, more than one app, our own process, and id 9, which was not
// launched.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingSourceSelectionFilters,
    ::testing::Values(FilterCase{"empty", {}},
                      FilterCase{"two", {{{7, QStringLiteral("Firefox")}, {8, QStringLiteral("Zoom")}}}},
                      FilterCase{"ourselves", {{{kOwnPid, QStringLiteral("Cantomelle")}}}},
                      FilterCase{"gone", {{{9, QStringLiteral("Gone")}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingSourceSelectionTest, thePickerRefusesASecondChoiceAndAnyAfterItsCancel)
{
    auto first = capturePicker->choose();
    test::runUntilIdle();
    // The second choice is refused at once, and the presented count of 1 shows that no other
    // dialog opened.
    EXPECT_TRUE(cancelled(failureOf(capturePicker->choose())));
    EXPECT_EQ(presenter->presented, 1);
    // Our own process is an invalid answer, so the first choice ends with a failure and not with a
    // cancel.
    presenter->answerWith(MeetingContentFilter{{{kOwnPid, QStringLiteral("Cantomelle")}}});
    EXPECT_EQ(captureFailure(failureOf(std::move(first))), NoteCaptureFailure::invalidSelection);
    // A picker whose choice has ended takes no further one, even after a failure, so another
    // choice needs a new picker.
    EXPECT_TRUE(cancelled(failureOf(capturePicker->choose())));
    EXPECT_EQ(presenter->presented, 1);
}

TEST_F(MeetingSourceSelectionTest, aPickerCancelledWhileItWaitsEndsTheChoice)
{
    auto choosing = capturePicker->choose();
    test::runUntilIdle();
    // Ends the waiting choice from outside, with no answer from the presenter.
    capturePicker->cancel();
    EXPECT_TRUE(cancelled(failureOf(std::move(choosing))));
    // A late answer from the dialog changes nothing.
    presenter->answerWith(MeetingContentFilter{{{7, QStringLiteral("Firefox")}}});
}

} // namespace
} // namespace cantomelle
