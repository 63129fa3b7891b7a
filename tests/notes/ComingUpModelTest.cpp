/*
 * Drives the model behind the list of upcoming meetings against a fake calendar, a settable clock
 * and temporary settings. Tests set the switch, the access and the entries, start a refresh or an
 * enable, run the event loop until idle, and then compare the model's state with the counts the
 * fake kept of reads, prompts, registrations and live sources. Later tests hold reads or prompts
 * open to fix the order in which overlapping work ends. A model may be disabled or destroyed while
 * such work is pending, and the late answer must then change nothing.
 */
#include "notes/ComingUpModel.h"
#include "notes/ComingUpSettings.h"

#include "CalendarTimes.h"
#include "support/notes/FakeCalendarSource.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

using Kind = ComingUpState::Kind;

// The uid doubles as the title, so a test can tell from a listed title which entry it came from.
CalendarEntry meetingEntry(const char* uid, double start, double end)
{
    CalendarEntry e;
    e.identifier = QString::fromUtf8(uid);
    e.title = QString::fromUtf8(uid);
    e.start = start;
    e.end = end;
    e.attendees.push_back({ QStringLiteral("Ana"), QStringLiteral("mailto:ana@example.org") });
    return e;
}

// Keeps the model's order, so comparing the result checks the sorting as well as the contents.
std::vector<QString> shownIds(const ComingUpModel& model)
{
    std::vector<QString> ids;
    for (const CalendarEvent& e : model.state().events)
        ids.push_back(e.id);
    return ids;
}

class ComingUpModelTest : public testing::Test {
protected:
    ComingUpModelTest()
    {
        // The clock reads the fixture's current value at each call, so a test can move time after
        // the model is built. The factory holds its own shared pointer to the fake calendar, and
        // the model decides when to call it.
        model = std::make_unique<ComingUpModel>(settings, testZone(), [this] { return now; },
            [calendar = calendar] { return calendar->makeSource(); });
    }

    void TearDown() override
    {
        // Holding ends first, then the waiting reads and prompts are answered, so suspended tasks
        // can finish and let go of the source they hold. The loop runs once with the model alive
        // and once after it is gone, to finish what was still posted. A source alive after that
        // has leaked.
        calendar->holdReads = calendar->holdPrompts = false;
        calendar->releaseReads();
        calendar->releasePrompts();
        runUntilIdle();
        model.reset();
        runUntilIdle();
        EXPECT_EQ(calendar->sourcesAlive, 0);
    }

    // Runs the operation to its end (the fakes answer on the loop).
    void run(QCoro::Task<void> task)
    {
        // The task is taken by value and so lives until the loop has gone idle. A failed assertion
        // leaves this helper only, and the calling test carries on.
        runUntilIdle();
        ASSERT_TRUE(task.isReady());
    }

    // Writes the setting without going through the model, so nothing is read until the test
    // refreshes.
    void turnOnWith(CalendarAccess access)
    {
        settings.setEnabled(true);
        calendar->access = access;
    }

    double now = localTime(2026, 6, 10, 15, 0);
    TemporaryUserDefaults defaults;
    // Built on the defaults above it. The model is declared last among these members, so it is
    // destroyed before the settings and the calendar it was built with.
    ComingUpSettings settings { &*defaults };
    std::shared_ptr<FakeCalendar> calendar = std::make_shared<FakeCalendar>();
    std::unique_ptr<ComingUpModel> model;
};

TEST_F(ComingUpModelTest, StartsOffAndReadsNothingUntilTheFirstRefresh)
{
    EXPECT_EQ(model->state().kind, Kind::off);
    // Constructing the model must not call the source factory.
    EXPECT_FALSE(model->hasSource());
    EXPECT_EQ(calendar->sourcesMade, 0);
}

struct RefreshCase {
    const char* name;
    bool enabled;
    CalendarAccess access;
    Kind state;
    bool observing;
    int reads;
};

class ComingUpRefreshTest : public ComingUpModelTest, public testing::WithParamInterface<RefreshCase> {};

TEST_P(ComingUpRefreshTest, TheSwitchAndTheAccessChooseTheState)
{
    const RefreshCase& c = GetParam();
    settings.setEnabled(c.enabled);
    calendar->access = c.access;
    calendar->entries = { meetingEntry("a", now + 600, now + 1200) };
    run(model->refresh());
    EXPECT_EQ(model->state().kind, c.state);
    EXPECT_EQ(model->isObserving(), c.observing);
    EXPECT_EQ(calendar->reads, c.reads);
    // A refresh never asks for access, even when the user was never asked; that is left to enable.
    // With the switch off it does not even make a source.
    EXPECT_EQ(calendar->prompts, 0);
    EXPECT_EQ(calendar->sourcesMade, c.enabled ? 1 : 0);
}

// The switch is decided first: granted access does not matter while it is off. Only the granted
// case reads entries and registers for changes.
INSTANTIATE_TEST_SUITE_P(Cases, ComingUpRefreshTest,
    testing::Values(RefreshCase { "offEvenWhenGranted", false, CalendarAccess::granted, Kind::off, false, 0 },
        RefreshCase { "neverAsked", true, CalendarAccess::undetermined, Kind::needsAccess, false, 0 },
        RefreshCase { "refused", true, CalendarAccess::denied, Kind::denied, false, 0 },
        RefreshCase { "granted", true, CalendarAccess::granted, Kind::ready, true, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComingUpModelTest, ReadsTodayAndTomorrowAndListsTheMeetings)
{
    turnOnWith(CalendarAccess::granted);
    calendar->entries = { meetingEntry("later", now + 7200, now + 9000), meetingEntry("soon", now + 600, now + 1200),
        meetingEntry("over", now - 3600, now - 60) };
    run(model->refresh());
    ASSERT_EQ(calendar->windows.size(), 1u);
    // The window runs from local midnight today to local midnight two days later, in the tests'
    // zone, and not 48 hours from the current time.
    EXPECT_EQ(calendar->windows[0], std::make_pair(localTime(2026, 6, 10, 0), localTime(2026, 6, 12, 0)));
    // The entries are given out of order, yet the earlier start comes first. The meeting that
    // ended a minute ago falls inside the window and is still left out.
    EXPECT_EQ(shownIds(*model), (std::vector<QString> { QStringLiteral("soon@") + QString::number(qint64(now + 600)),
                                    QStringLiteral("later@") + QString::number(qint64(now + 7200)) }));
}

TEST_F(ComingUpModelTest, EnableAsksOnceWhenNeverAskedAndThenLists)
{
    // The access stays at the fake's initial value, which leads to a prompt. The second enable
    // finds the question answered and must not ask again.
    calendar->entries = { meetingEntry("a", now + 600, now + 1200) };
    run(model->enable());
    EXPECT_TRUE(settings.isEnabled());
    EXPECT_EQ(calendar->prompts, 1);
    EXPECT_EQ(model->state().kind, Kind::ready);
    EXPECT_EQ(model->state().events.size(), 1u);
    run(model->enable());
    EXPECT_EQ(calendar->prompts, 1);
}

TEST_F(ComingUpModelTest, EnableWithAccessRefusedShowsDeniedWithoutAPrompt)
{
    calendar->access = CalendarAccess::denied;
    run(model->enable());
    EXPECT_EQ(model->state().kind, Kind::denied);
    EXPECT_EQ(calendar->prompts, 0);
}

TEST_F(ComingUpModelTest, APromptLeftUnansweredStaysNeedsAccess)
{
    // Makes the access still undetermined after the prompt closes. Enable must then not treat the
    // prompt as a refusal.
    calendar->afterPrompt = CalendarAccess::undetermined;
    run(model->enable());
    EXPECT_EQ(calendar->prompts, 1);
    EXPECT_EQ(model->state().kind, Kind::needsAccess);
}

TEST_F(ComingUpModelTest, ACalendarChangeRefreshesUnderTheOneRegistration)
{
    turnOnWith(CalendarAccess::granted);
    run(model->refresh());
    EXPECT_TRUE(model->state().events.empty());
    calendar->entries = { meetingEntry("new", now + 600, now + 1200) };
    // The change notice alone causes the second read. The number of registrations stays at one, so
    // a refresh must not register again while it is already observing.
    calendar->notifyChange();
    runUntilIdle();
    EXPECT_EQ(model->state().events.size(), 1u);
    EXPECT_EQ(calendar->observeCalls, 1);
    EXPECT_EQ(calendar->reads, 2);
}

TEST_F(ComingUpModelTest, AccessRevokedWhileListedStopsObserving)
{
    turnOnWith(CalendarAccess::granted);
    run(model->refresh());
    calendar->access = CalendarAccess::denied;
    // The notice still arrives because the model is observing. The refresh it causes finds the
    // access gone and ends the registration.
    calendar->notifyChange();
    runUntilIdle();
    EXPECT_EQ(model->state().kind, Kind::denied);
    EXPECT_FALSE(model->isObserving());
    EXPECT_EQ(calendar->stopCalls, 1);
}

// A refresh that finds the switch off differs from disable: both stop observing, but only disable
// gives up the source.
TEST_F(ComingUpModelTest, SwitchedOffElsewhereARefreshStopsObservingButKeepsTheSource)
{
    turnOnWith(CalendarAccess::granted);
    run(model->refresh());
    settings.setEnabled(false);
    run(model->refresh());
    EXPECT_EQ(model->state().kind, Kind::off);
    EXPECT_FALSE(model->isObserving());
    EXPECT_TRUE(model->hasSource());
}

TEST_F(ComingUpModelTest, DisableDropsTheSourceAndLaterChangesDoNothing)
{
    turnOnWith(CalendarAccess::granted);
    calendar->entries = { meetingEntry("a", now + 600, now + 1200) };
    run(model->refresh());
    model->disable();
    EXPECT_FALSE(settings.isEnabled());
    EXPECT_EQ(model->state().kind, Kind::off);
    EXPECT_EQ(calendar->stopCalls, 1);
    // Checked before the loop runs again: with no read in flight, disable must release the source
    // at once.
    EXPECT_EQ(calendar->sourcesAlive, 0);
    calendar->notifyChange();
    runUntilIdle();
    EXPECT_EQ(calendar->reads, 1);
}

TEST_F(ComingUpModelTest, ANewerRefreshWinsOverAnOlderOneStillReading)
{
    turnOnWith(CalendarAccess::granted);
    calendar->holdReads = true;
    calendar->entries = { meetingEntry("old", now + 600, now + 1200) };
    QCoro::Task<void> older = model->refresh();
    calendar->entries = { meetingEntry("new", now + 600, now + 1200) };
    QCoro::Task<void> newer = model->refresh();
    // Both reads are already waiting though the loop has not run since the calls, because a task
    // runs at once up to its first suspension.
    ASSERT_EQ(calendar->heldReads.size(), 2u);
    // Completing these copies completes the held reads themselves, which lets the test answer them
    // in reverse order.
    OneShot<> olderRead = calendar->heldReads[0];
    OneShot<> newerRead = calendar->heldReads[1];
    newerRead.complete();
    runUntilIdle();
    ASSERT_TRUE(newer.isReady());
    EXPECT_EQ(model->state().events.at(0).title, QStringLiteral("new"));
    // The older read answers last. Its result must be dropped, or it would replace the newer list.
    olderRead.complete();
    runUntilIdle();
    ASSERT_TRUE(older.isReady());
    EXPECT_EQ(model->state().events.at(0).title, QStringLiteral("new"));
    EXPECT_EQ(calendar->observeCalls, 1);
}

TEST_F(ComingUpModelTest, DisableWhileReadingDropsTheResultAndTheSource)
{
    turnOnWith(CalendarAccess::granted);
    calendar->holdReads = true;
    calendar->entries = { meetingEntry("a", now + 600, now + 1200) };
    QCoro::Task<void> reading = model->refresh();
    model->disable();
    EXPECT_EQ(calendar->sourcesAlive, 1); // the read in flight still holds it
    // The read answers after the switch went off. It must neither list its entries nor register
    // for changes, and once the task ends the last source goes with it.
    calendar->releaseReads();
    runUntilIdle();
    ASSERT_TRUE(reading.isReady());
    EXPECT_EQ(model->state().kind, Kind::off);
    EXPECT_EQ(calendar->observeCalls, 0);
    EXPECT_EQ(calendar->sourcesAlive, 0);
}

TEST_F(ComingUpModelTest, DisableDuringThePromptEndsOffWhenThePromptIsAnswered)
{
    calendar->holdPrompts = true;
    QCoro::Task<void> enabling = model->enable();
    runUntilIdle();
    ASSERT_EQ(calendar->heldPrompts.size(), 1u);
    model->disable();
    // Answering the prompt resumes an enable that the disable has overtaken. It must stop there,
    // without reading or observing.
    calendar->releasePrompts();
    runUntilIdle();
    ASSERT_TRUE(enabling.isReady());
    EXPECT_EQ(model->state().kind, Kind::off);
    EXPECT_EQ(calendar->reads, 0);
    EXPECT_FALSE(model->isObserving());
}

TEST_F(ComingUpModelTest, AModelGoneBeforeItsReadAnswersIsLeftAlone)
{
    turnOnWith(CalendarAccess::granted);
    calendar->holdReads = true;
    QCoro::Task<void> reading = model->refresh();
    // The suspended refresh must not touch the model when it resumes, but it must still finish, so
    // that whoever awaits it is not left waiting.
    model.reset();
    calendar->releaseReads();
    runUntilIdle();
    EXPECT_TRUE(reading.isReady());
}

// A posted refresh or enable runs on a later turn: the model may be gone by then, or have
// dropped the task, and the task must then do nothing.
TEST_F(ComingUpModelTest, APostedRefreshOrEnableOfAModelGoneOrDisabledDoesNothing)
{
    const auto makeModel = [this] {
        return std::make_unique<ComingUpModel>(settings, testZone(), [this] { return now; },
            [calendar = calendar] { return calendar->makeSource(); });
    };
    turnOnWith(CalendarAccess::granted);
    run(model->refresh());
    // The notice only posts a refresh. The model is destroyed before the loop turns, so the count
    // stays at the one read made earlier.
    calendar->notifyChange();
    model.reset();
    runUntilIdle();
    EXPECT_EQ(calendar->reads, 1);

    settings.setEnabled(false);
    // With the access undetermined, an enable that slipped through would show up as a prompt as
    // well as a changed setting.
    calendar->access = CalendarAccess::undetermined;
    model = makeModel();
    model->startEnable();
    model.reset();
    runUntilIdle();
    EXPECT_FALSE(settings.isEnabled());

    model = makeModel();
    // Neither call acts until the loop runs, so the disable comes before both of them take effect
    // and must cancel them.
    model->startEnable();
    model->startRefresh();
    model->disable();
    runUntilIdle();
    EXPECT_FALSE(settings.isEnabled()) << "an enable dropped by the disable turns nothing on";
    EXPECT_EQ(model->state().kind, Kind::off);
    EXPECT_EQ(calendar->prompts, 0);
    EXPECT_FALSE(model->hasSource());
}

TEST_F(ComingUpModelTest, TheSwitchIsKeptUnderItsKey)
{
    settings.setEnabled(true);
    EXPECT_EQ(defaults->boolean(QStringLiteral("notesComingUpEnabled")).value, std::optional(true));
    ComingUpSettings again(&*defaults);
    EXPECT_TRUE(again.isEnabled());
    // Without a store the switch starts off and is kept in the object, so it still works for as
    // long as the object lives.
    ComingUpSettings inMemory(nullptr);
    EXPECT_FALSE(inMemory.isEnabled());
    inMemory.setEnabled(true);
    EXPECT_TRUE(inMemory.isEnabled());
}

} // namespace
