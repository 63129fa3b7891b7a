/*
 * Checks the widgets that show upcoming meetings, the section in Notes and the switch in settings,
 * on top of a real model with a fake calendar. Tests set up the calendar, show a view, click its
 * buttons and run the event loop until idle, because refreshes are posted and the section changes
 * its rows to follow the model's state. Widgets are found by object name or type. The clock
 * belongs to the fixture, so a test can let time pass without waiting.
 */
#include "notes/ComingUpModel.h"
#include "notes/ComingUpSettings.h"
#include "notes/views/ComingUpMeetingRow.h"
#include "notes/views/ComingUpSection.h"
#include "notes/views/ComingUpSettingsView.h"

#include "CalendarTimes.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"
#include "support/notes/FakeCalendarSource.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

using Kind = ComingUpState::Kind;

// The title is also the identifier. Guests get numbered names and addresses, so none of them is a
// duplicate of another, and without a URL the entry's own stays unset.
CalendarEntry meetingEntry(const char* title, double start, int guests, const char* url = nullptr)
{
    CalendarEntry e;
    e.identifier = QString::fromUtf8(title);
    e.title = QString::fromUtf8(title);
    e.start = start;
    e.end = start + 1800;
    for (int i = 0; i < guests; ++i)
        e.attendees.push_back({ QStringLiteral("Guest %1").arg(i), QStringLiteral("mailto:g%1@example.org").arg(i) });
    if (url)
        e.url = QString::fromUtf8(url);
    return e;
}

class ComingUpViewsTest : public testing::Test {
protected:
    ComingUpViewsTest()
    {
        model = std::make_unique<ComingUpModel>(settings, testZone(), [this] { return now; },
            [calendar = calendar] { return calendar->makeSource(); });
    }

    void TearDown() override
    {
        // The views are built on a reference to the model, so they go first. The loop then runs
        // what they left posted while the model is still there.
        section.reset();
        settingsView.reset();
        runUntilIdle();
        model.reset();
        runUntilIdle();
    }

    // Builds the section and lets the loop settle before returning. Calling it without an argument
    // passes an empty function, which stands for a desktop with no accounts page to open. Meetings
    // started from the section are collected in the fixture.
    ComingUpSection& showSection(std::function<void()> openAccounts = {})
    {
        section = std::make_unique<ComingUpSection>(*model,
            [this](const CalendarEvent& event) { started.push_back(event); }, std::move(openAccounts));
        section->resize(720, 300);
        section->show();
        runUntilIdle();
        return *section;
    }

    // Gives null when the section has no such child, which the tests use to check that a widget is
    // absent. Look a widget up again after a state change, since the rows may have been replaced.
    template <class T>
    T* find(const char* name) const
    {
        return section->findChild<T*>(QString::fromLatin1(name));
    }

    // Sets the stored switch and the access directly, so the model learns of both through the
    // refresh and not through a click.
    void refreshWith(bool enabled, CalendarAccess access)
    {
        settings.setEnabled(enabled);
        calendar->access = access;
        model->startRefresh();
        runUntilIdle();
    }

    // Some Qt platform plugins print this warning when a window is shown. Declared first, it is in
    // place before any widget exists and is destroyed after all of them.
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    double now = localTime(2026, 6, 10, 14, 0);
    TemporaryUserDefaults defaults;
    ComingUpSettings settings { &*defaults };
    std::shared_ptr<FakeCalendar> calendar = std::make_shared<FakeCalendar>();
    std::unique_ptr<ComingUpModel> model;
    std::unique_ptr<ComingUpSection> section;
    std::unique_ptr<ComingUpSettingsView> settingsView;
    std::vector<CalendarEvent> started;
};

TEST_F(ComingUpViewsTest, OffAndNeedsAccessShowTheSameInvitation)
{
    showSection();
    EXPECT_EQ(model->state().kind, Kind::off);
    ASSERT_TRUE(find<QPushButton>("notes.coming-up.enable"));
    EXPECT_EQ(find<QPushButton>("notes.coming-up.enable")->text(), QStringLiteral("Show upcoming meetings"));
    // The model now wants access, but the row stays the same and a refresh alone must not prompt.
    refreshWith(true, CalendarAccess::undetermined);
    EXPECT_EQ(model->state().kind, Kind::needsAccess);
    EXPECT_TRUE(find<QPushButton>("notes.coming-up.enable"));
    EXPECT_EQ(calendar->prompts, 0);
}

TEST_F(ComingUpViewsTest, ShowUpcomingMeetingsWithAccessRefusedTurnsIntoTheAccessOffRow)
{
    calendar->access = CalendarAccess::denied;
    int opened = 0;
    showSection([&opened] { ++opened; });
    find<QPushButton>("notes.coming-up.enable")->click();
    runUntilIdle();
    EXPECT_EQ(model->state().kind, Kind::denied);
    // The click has replaced the invitation, so the old button must be gone by the time the loop
    // is idle.
    EXPECT_FALSE(find<QPushButton>("notes.coming-up.enable"));
    QPushButton* open = find<QPushButton>("notes.coming-up.settings");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("Open Online Accounts"));
    open->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(calendar->prompts, 0);
}

TEST_F(ComingUpViewsTest, WithoutOnlineAccountsTheAccessOffRowHasNoButton)
{
    calendar->access = CalendarAccess::denied;
    settings.setEnabled(true);
    // No refresh is called here: showing the section is enough to bring the model up to date.
    showSection();
    EXPECT_EQ(model->state().kind, Kind::denied);
    // With no function to open the accounts page, a button would do nothing, so the row has only
    // its text.
    EXPECT_FALSE(find<QPushButton>("notes.coming-up.settings"));
    const QList<QLabel*> labels = section->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text().startsWith(QStringLiteral("Cantomelle can\u2019t reach this computer\u2019s calendar service"));
    }));
}

TEST_F(ComingUpViewsTest, AnEmptyListShowsTheHeadingAndTheEmptyLine)
{
    refreshWith(true, CalendarAccess::granted);
    showSection();
    QLabel* empty = find<QLabel>("notes.coming-up.empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), QStringLiteral("Nothing coming up today or tomorrow."));
    const QList<QLabel*> labels = section->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QStringLiteral("Coming up"); }));
}

TEST_F(ComingUpViewsTest, EachMeetingHasStartNotesWhichStartsItsNote)
{
    // The second entry started ten minutes ago and lasts half an hour, so it is still running and
    // sorts first. That makes row 0 the one with the blank title and row 1 the Standup.
    calendar->entries = { meetingEntry("Standup", now + 1800, 1, "https://zoom.us/j/1"),
        meetingEntry("   ", now - 600, 5) };
    refreshWith(true, CalendarAccess::granted);
    showSection();
    const QList<ComingUpMeetingRow*> rows = section->findChildren<ComingUpMeetingRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->whenText(), QStringLiteral("Now"));
    EXPECT_EQ(rows[0]->accessibleName(), QStringLiteral("Meeting"));
    EXPECT_EQ(rows[0]->accessibleDescription(), QStringLiteral("5 guests"));
    // The entry's meeting link is what adds "Video call"; the other row has no URL and lists just
    // its guests.
    EXPECT_EQ(rows[1]->accessibleDescription(), QStringLiteral("1 guest \u00B7 Video call"));
    EXPECT_TRUE(rows[1]->whenText().startsWith(QStringLiteral("Today ")));
    const QList<QPushButton*> buttons = section->findChildren<QPushButton*>(QStringLiteral("notes.coming-up.start"));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Start notes"));
    EXPECT_EQ(buttons[0]->toolTip(),
        QStringLiteral("Start recording a note for Meeting. The title and guest names are filled in."));
    // The buttons follow the order of the rows, so the second one must start the note for the
    // Standup and not for the running meeting.
    buttons[1]->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].title, QStringLiteral("Standup"));
}

TEST_F(ComingUpViewsTest, TheLabelFollowsTheClockWhenTheRowIsDrawnAgain)
{
    calendar->entries = { meetingEntry("Standup", now + 1800, 1) };
    refreshWith(true, CalendarAccess::granted);
    showSection();
    ComingUpMeetingRow* row = section->findChild<ComingUpMeetingRow*>();
    ASSERT_TRUE(row);
    EXPECT_NE(row->whenText(), QStringLiteral("Now"));
    now += 1800;
    // The text is worked out from the clock on each call, while the label still holds what was
    // last drawn.
    EXPECT_EQ(row->whenText(), QStringLiteral("Now"));
    EXPECT_NE(row->findChild<QLabel*>()->text(), QStringLiteral("Now"));
    // Grabbing renders the row, and drawing it is what brings the label up to date. The loop does
    // not run here, so no timer or refresh can have done it.
    row->grab();
    EXPECT_EQ(row->findChild<QLabel*>()->text(), QStringLiteral("Now"));
}

TEST_F(ComingUpViewsTest, TheSwitchNeverPromptsAndOffStopsAllReading)
{
    settingsView = std::make_unique<ComingUpSettingsView>(*model);
    auto* toggle = settingsView->findChild<QCheckBox*>(QStringLiteral("settings.coming-up"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), QStringLiteral("Show upcoming meetings from your calendar in Notes"));
    EXPECT_FALSE(toggle->isChecked());
    // The switch turns the setting on and refreshes, but unlike the section's button it does not
    // ask for access, so the model stops at needing it.
    toggle->click();
    runUntilIdle();
    EXPECT_TRUE(settings.isEnabled());
    EXPECT_EQ(model->state().kind, Kind::needsAccess);
    EXPECT_EQ(calendar->prompts, 0);
    toggle->click();
    runUntilIdle();
    EXPECT_FALSE(settings.isEnabled());
    EXPECT_EQ(model->state().kind, Kind::off);
    // Switching off here goes as far as disable does: the source is given up, not just left
    // unobserved.
    EXPECT_FALSE(model->hasSource());
}

TEST_F(ComingUpViewsTest, TheSwitchShowsTheStoredValueAndFollowsItsChanges)
{
    settings.setEnabled(true);
    settingsView = std::make_unique<ComingUpSettingsView>(*model);
    auto* toggle = settingsView->findChild<QCheckBox*>(QStringLiteral("settings.coming-up"));
    EXPECT_TRUE(toggle->isChecked());
    // The change comes from the model and not from a click. The box must follow at once, as the
    // loop is not run before the check.
    model->disable();
    EXPECT_FALSE(toggle->isChecked());
}

} // namespace
