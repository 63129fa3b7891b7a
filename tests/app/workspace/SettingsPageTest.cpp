/*
 * Tests the settings page of a workspace window: its three tabs, the cards in each, and the way
 * the cards reach the models behind them. A test puts the window on a tab, finds widgets by object
 * name, type or text, presses them, and checks the window's state, the stored defaults or the fake
 * platform. Cards come from factories registered with the shared workspace pages, while the chosen
 * tab belongs to each window. Settings of the fake platform that shape the application are changed
 * before the relaunch that reads them.
 */
#include "WorkspaceFixture.h"

#include "../FakeAppPlatform.h"
#include "app/workspace/PermissionsCard.h"
#include "app/workspace/SettingsTabButton.h"
#include "app/workspace/WorkspacePages.h"
#include "dictation/Recorder.h"
#include "dictation/RecorderStandardClosures.h"
#include "dictation/views/SpeechLanguageSettings.h"
#include "history/HistoryRemovalButton.h"
#include "recordingpanel/RecordingPanelPlacement.h"
#include "input/shortcuts/DoubleTapShortcut.h"
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutSettings.h"
#include "ui/SegmentedPicker.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "support/FakePermissionChecks.h"
#include "ui/StudioPageHeading.h"
#include "ui/StudioSettingsGroup.h"

#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class SettingsPageTest : public WorkspaceFixture {
protected:
    // Titles come in the order of the object tree, not by position on screen. The tests compare
    // whole lists, so they check the order of the cards as well as their presence.
    static QStringList cardTitles(const WorkspaceWindow& window)
    {
        QStringList titles;
        for (const StudioSettingsGroup* group : window.page()->findChildren<StudioSettingsGroup*>())
            titles << group->title();
        return titles;
    }

    static QString headingTitle(const WorkspaceWindow& window)
    {
        return window.page()->findChild<StudioPageHeading*>()->title();
    }

    // Reads the choice from the buttons and not from the window's state, so the two can be
    // compared. The result is an empty string when no tab is checked.
    static QString selectedTab(const WorkspaceWindow& window)
    {
        for (const SettingsTabButton* tab : window.page()->findChildren<SettingsTabButton*>()) {
            if (tab->isChecked())
                return tab->text();
        }
        return {};
    }

    // The tab is set first and the window then leaves the settings section and returns, so the
    // page is entered anew with that tab. Cards registered after the window opened are picked up
    // in this way too.
    void showTab(WorkspaceWindow& window, const QString& tab)
    {
        window.setSettingsTab(tab);
        window.setSection(Section::usage);
        window.setSection(Section::settings);
        runUntilIdle();
    }

    // Matches both the type and the object name. A missing widget is reported under the name that
    // was looked for.
    template <class T> T& find(const WorkspaceWindow& window, const QString& name)
    {
        T* found = window.page()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }

    // Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
    static void keepScreenshot(QWidget& window, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // Finds a button by the text a person reads, for buttons whose object name the test does not
    // use. The first match wins, so the area passed in should hold one button with that text.
    static QAbstractButton* button(QWidget& within, const QString& text)
    {
        for (QAbstractButton* found : within.findChildren<QAbstractButton*>()) {
            if (found->text() == text)
                return found;
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    static WorkspacePages::GroupFactory card(const QString& title)
    {
        // The title is captured by value because the factory runs later, when a page is built, and
        // it makes a new card each time it is called.
        return [title](WorkspaceWindow&) { return new StudioSettingsGroup(title, QString()); };
    }
};

// One tab value as kept in the window's state, and the tab, heading, subtitle and cards that must
// appear for it.
struct TabCase {
    QString stored;
    QString shown;
    QString heading;
    QString subtitle;
    QStringList cards;
};

TEST_F(SettingsPageTest, EachTabShowsItsHeadingAndCardsAndAnyOtherValueShowsHistory)
{
    const QStringList historyCards { "History", "Notes AI", "Coming up", "Switch from Wispr Flow", "Library backups" };
    // The last two cases hold values that are not tab names. The match is case-sensitive, so
    // "input" is not the Input tab, and like the empty value it falls back to the history tab.
    const std::vector<TabCase> cases {
        { "Input", "Input", "Make it second nature", "Your language. Your shortcut.",
            { "Language", "Keyboard shortcut", "Speech backup" } },
        { "Recording", "Recording", "Stay in the flow", "Choose where recording controls live.",
            { "Recording capsule", "Permissions" } },
        { "History & privacy", "History & privacy", "Keep what matters",
            "Control this computer’s history and backups.", historyCards },
        { "input", "History & privacy", "Keep what matters", "Control this computer’s history and backups.",
            historyCards },
        { "", "History & privacy", "Keep what matters", "Control this computer’s history and backups.", historyCards },
    };
    WorkspaceWindow& window = openWindow(Section::settings);
    // One window runs through the cases in turn, so each also checks that nothing of the previous
    // tab's cards is left behind.
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        showTab(window, c.stored);
        EXPECT_EQ(selectedTab(window), c.shown);
        EXPECT_EQ(headingTitle(window), c.heading);
        EXPECT_EQ(window.page()->findChild<StudioPageHeading*>()->subtitle(), c.subtitle);
        EXPECT_EQ(cardTitles(window), c.cards);
    }
}

TEST_F(SettingsPageTest, AFreshWindowOpensOnInputWhateverTabAnotherWindowChose)
{
    WorkspaceWindow& first = openWindow(Section::settings);
    // The first window must have left the Input tab before the second opens. Otherwise a tab
    // shared between windows would go unnoticed.
    showTab(first, WorkspacePages::historyTab);
    WorkspaceWindow& second = openWindow(Section::settings);
    EXPECT_EQ(second.state().settingsTab, WorkspacePages::inputTab);
    EXPECT_EQ(selectedTab(second), WorkspacePages::inputTab);
}

TEST_F(SettingsPageTest, PressingATabShowsItsColumn)
{
    WorkspaceWindow& window = openWindow(Section::settings);
    for (SettingsTabButton* tab : window.page()->findChildren<SettingsTabButton*>()) {
        // Presses the tab with a mouse event instead of setting the state, so the link from the
        // button to the window is tested as well.
        if (tab->text() == WorkspacePages::recordingTab)
            QTest::mouseClick(tab, Qt::LeftButton);
    }
    runUntilIdle();
    EXPECT_EQ(window.state().settingsTab, WorkspacePages::recordingTab);
    EXPECT_EQ(headingTitle(window), QStringLiteral("Stay in the flow"));
    EXPECT_EQ(cardTitles(window), (QStringList { "Recording capsule", "Permissions" }));
}

TEST_F(SettingsPageTest, CardsKeepTheirPlaceWhateverOrderTheyAreFilledInAndEmptyOnesShowNothing)
{
    WorkspacePages& pages = root->workspacePages();
    // An added group has no fixed place. It is registered before the named cards are filled in and
    // must still come after them.
    ASSERT_TRUE(pages.addSettingsGroup(WorkspacePages::historyTab, card(QStringLiteral("Appended"))));
    // The named cards are filled in from last to first, with one in between that gives nothing.
    // The page has to order them by their fixed places and not by the time of registration.
    pages.setSettingsCard(SettingsCard::libraryBackups, card(QStringLiteral("Library backups")));
    pages.setSettingsCard(SettingsCard::wisprSwitch, card(QStringLiteral("Switch from Wispr Flow")));
    pages.setSettingsCard(SettingsCard::notesAI, card(QStringLiteral("Notes AI")));
    // A factory may return null when it has no card to offer. The page then leaves that place out,
    // with no empty group and no gap in the list.
    pages.setSettingsCard(SettingsCard::comingUp, [](WorkspaceWindow&) { return nullptr; });
    pages.setSettingsCard(SettingsCard::history, card(QStringLiteral("History")));
    WorkspaceWindow& window = openWindow(Section::settings);
    showTab(window, WorkspacePages::historyTab);
    EXPECT_EQ(cardTitles(window),
        (QStringList { "History", "Notes AI", "Switch from Wispr Flow", "Library backups", "Appended" }));

    // Filling the place again replaces the factory that gave nothing. The five titles become six,
    // and the new one takes index 2, after the history and notes cards, and not the end.
    pages.setSettingsCard(SettingsCard::comingUp, card(QStringLiteral("Coming up")));
    showTab(window, WorkspacePages::historyTab);
    EXPECT_EQ(cardTitles(window).size(), 6);
    EXPECT_EQ(cardTitles(window).indexOf(QStringLiteral("Coming up")), 2);
}

TEST_F(SettingsPageTest, ReviewSetupLeavesTheSettingsPageForTheSetupPage)
{
    WorkspaceWindow& window = openWindow(Section::settings);
    showTab(window, WorkspacePages::recordingTab);
    QTest::mouseClick(&find<QPushButton>(window, QStringLiteral("settings.reviewSetup")), Qt::LeftButton);
    runUntilIdle();
    EXPECT_EQ(window.state().section, Section::setup);
    // No tab button is left on the page, so the setup page has replaced the settings and not just
    // the section in the state.
    EXPECT_EQ(window.page()->findChild<SettingsTabButton*>(), nullptr);
}

TEST_F(SettingsPageTest, OpenAccessibilitySettingsAsksTheDesktopToTurnAccessibilityOn)
{
    WorkspaceWindow& window = openWindow(Section::settings);
    showTab(window, WorkspacePages::recordingTab);
    auto& permissions = find<StudioSettingsGroup>(window, QStringLiteral("settings.permissions"));
    EXPECT_EQ(permissions.subtitle(), PermissionsCard::subtitle);
    QTest::mouseClick(&find<QPushButton>(window, QStringLiteral("settings.openAccessibility")), Qt::LeftButton);
    runUntilIdle();
    // The press leaves one request waiting at the fake desktop. The test plays the desktop and
    // answers it, first with yes and later with no.
    ASSERT_EQ(fake.permissionChecks->pendingTurnOns(), 1u);
    fake.permissionChecks->answerTurnOn(true);
    runUntilIdle();
    // Asking the desktop must leave the window on the settings page, where the answer is shown.
    EXPECT_EQ(window.state().section, Section::settings);
    auto& answer = find<QLabel>(window, QStringLiteral("settings.accessibilityAnswer"));
    EXPECT_FALSE(answer.isHidden());
    EXPECT_EQ(answer.text(), PermissionsCard::accessibilityOn);

    // A second request after a successful one must be able to change the answer. The same label is
    // read again, so its text is updated in place.
    QTest::mouseClick(&find<QPushButton>(window, QStringLiteral("settings.openAccessibility")), Qt::LeftButton);
    runUntilIdle();
    fake.permissionChecks->answerTurnOn(false);
    runUntilIdle();
    EXPECT_EQ(answer.text(), PermissionsCard::accessibilityOff);
}

TEST_F(SettingsPageTest, TheHostedCardsReachTheirModels)
{
    WorkspaceWindow& window = openWindow(Section::settings);
    // The button starts recording a new shortcut. The capture is seen on the application's own hot
    // key, which shows that the card works on that model and not on a copy.
    QTest::mouseClick(button(*window.page(), QStringLiteral("Change…")), Qt::LeftButton);
    runUntilIdle();
    EXPECT_TRUE(root->hotKey().isCapturing());

    auto& keys = find<SegmentedPicker>(window, QStringLiteral("settings.doubleTapKey"));
    QTest::mouseClick(button(keys, QStringLiteral("Control")), Qt::LeftButton);
    runUntilIdle();
    EXPECT_EQ(root->defaults().string(DoubleTapShortcut::keyDefaultsKey).value, QStringLiteral("control"));

    showTab(window, WorkspacePages::recordingTab);
    auto* placement = window.page()->findChild<QComboBox*>();
    ASSERT_NE(placement, nullptr);
    // The entry is found by the value stored with it, so the test does not depend on the wording
    // or the order of the list.
    placement->setCurrentIndex(placement->findData(rawValue(RecordingPanelPlacement::left)));
    EXPECT_EQ(root->defaults().string(kRecordingPanelPlacementKey).value, QStringLiteral("left"));

    showTab(window, WorkspacePages::historyTab);
    auto& deleteAll = find<HistoryRemovalButton>(window, QStringLiteral("mac.history.deleteAll"));
    QTest::mouseClick(&deleteAll, Qt::LeftButton);
    runUntilIdle();
    ASSERT_NE(deleteAll.confirmation(), nullptr);
    // The question is turned down, so nothing is deleted and no dialog is left open when the test
    // ends.
    deleteAll.confirmation()->reject();
    runUntilIdle();
}

TEST_F(SettingsPageTest, InAGnomeWaylandSessionTheCardsSayWhatTheDesktopDoesAndWhatIsHidden)
{
    // Describes a Wayland session in which GNOME holds the shortcuts. The application is built
    // again afterwards, because the values set here would come too late for the one the fixture
    // has already started.
    fake.shortcutOwner = ShortcutOwner::gnome;
    fake.floatingWindows = FloatingWindowsChoice::decide(LinuxSession { .wayland = true }, QStringLiteral("wayland"));
    relaunchOver({});
    WorkspaceWindow& window = openWindow(Section::settings);
    resizeTo(window, 1200, 900);
    runUntilIdle();
    EXPECT_EQ(window.page()->findChild<ShortcutSettings*>(), nullptr) << "the desktop records the keys";
    EXPECT_EQ(find<QPushButton>(window, QStringLiteral("settings.addDesktopShortcut")).text(),
        QStringLiteral("Add Ctrl+Alt+D to GNOME…"));
    // The notice is found by the start of its text. isVisible is stricter than the other checks in
    // these tests: the window itself must be on screen too.
    bool limitShown = false;
    for (const QLabel* label : window.page()->findChildren<QLabel*>())
        limitShown = limitShown || (label->isVisible() && label->text().startsWith(QLatin1String("Double-tap works only")));
    EXPECT_TRUE(limitShown);
    keepScreenshot(window, QStringLiteral("settings-input-wayland-gnome"));

    showTab(window, WorkspacePages::recordingTab);
    auto& hidden = find<QLabel>(window, QStringLiteral("settings.floatingWindowsHidden"));
    // The session names a Wayland display and no X11 one, so the card has to give the missing
    // Xwayland as the reason.
    EXPECT_TRUE(hidden.text().contains(QLatin1String("no Xwayland")));
    keepScreenshot(window, QStringLiteral("settings-recording-wayland-no-xwayland"));
}

TEST_F(SettingsPageTest, TheLanguageCardListsTheEngineLanguagesAndStoresOnlyThose)
{
    // Language names are worded after the default locale. Setting it here keeps the expected
    // English names the same on any machine; the last line of the test sets the system's locale
    // again.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // One identifier is written with an underscore and one with a hyphen. The stored choice uses
    // the underscore as well, yet the picker must find it and hold it in the hyphen form, "en-US".
    fake.speechLocales = { QStringLiteral("en_US"), QStringLiteral("de-DE") };
    root->defaults().setString(SpeechLanguageDefaults::key, QStringLiteral("en_US"));
    // Reached from another page, so the card fills its lines while on screen.
    WorkspaceWindow& window = openWindow(Section::usage);
    window.setSection(Section::settings);
    runUntilIdle();
    auto& language = *window.page()->findChild<SpeechLanguageSettings*>();
    runUntilIdle();
    ASSERT_TRUE(language.loaded());
    QComboBox& picker = language.picker();
    ASSERT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("English (United States)"));
    EXPECT_EQ(picker.itemText(1), QStringLiteral("German (Germany)"));
    EXPECT_EQ(picker.currentData().toString(), QStringLiteral("en-US"));
    EXPECT_EQ(language.statusText(), QStringLiteral("On-device recognition available\nAI formatting is supported "
                                                    "when the on-device language model is available."));
    // Both lines show whole, below the picker.
    auto* status = language.findChild<QLabel*>(QStringLiteral("settings.speechLanguage.status"));
    // A wrapped label needs a height that depends on its width. Being at least that high means
    // that no line of the text is cut off.
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    // Compares the label's top edge with the picker's bottom edge in the card's coordinates. A
    // picker at 40 that is 30 high ends at 70, so the label must start at 70 or lower.
    EXPECT_GE(status->mapTo(&language, QPoint()).y(), picker.mapTo(&language, QPoint(0, picker.height())).y());

    // This is the signal QComboBox sends when a person picks an entry; changing the index from
    // code does not send it. Row 1 is German.
    Q_EMIT picker.activated(1);
    EXPECT_EQ(root->defaults().string(SpeechLanguageDefaults::key).value, QStringLiteral("de-DE"));
    // Italian is not among the languages the engine offers, so the choice is ignored and the
    // stored German stays.
    language.choose(QStringLiteral("it-IT"));
    EXPECT_EQ(root->defaults().string(SpeechLanguageDefaults::key).value, QStringLiteral("de-DE"));

    // The engine now offers nothing. The stored language must stay in the picker, marked as
    // unavailable, so the person's choice is not lost without a word.
    fake.speechLocales = {};
    language.refreshLanguages();
    // Checked before the event loop runs, while the new list may still be on its way: a refresh
    // must not take the picker off the card.
    EXPECT_TRUE(language.picker().isVisibleTo(&language));
    runUntilIdle();
    ASSERT_EQ(picker.count(), 1);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("German (Germany) (unavailable)"));
    QLocale::setDefault(QLocale::system());
}

} // namespace
} // namespace cantomelle::test
