/*
 * Drives the menu that chooses a note's microphone and app audio, together with the label that
 * names the app, against fake hardware, fake app audio and a scripted picker. A test sets what is
 * playing or how the picker will answer, shows or opens the widgets, runs the event loop and reads
 * the menu back as lines of text. The menu and the label share one MeetingSourceSelection, so a
 * pick or a return to auto-detect shows in both. The fake state has to be set before the step that
 * reads it, since showing a widget takes a new snapshot. The last test checks how the ready header
 * switches the two widgets between one side and both.
 */
#include "NoteSessionFixture.h"

#include "dictation/AudioInput.h"
#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/views/CaptureSourceMenu.h"
#include "notecapture/views/MeetingSourceLabel.h"
#include "notecapture/views/NoteReadyHeader.h"
#include "support/EventLoop.h"
#include "support/notecapture/ScriptedPickerPresenter.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/platform/FakeMeetingAudio.h"
#include "support/Warnings.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"

#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// Stands for this application's own process, and differs from the ids 7 and 8 of the launched
// apps.
constexpr qint64 kOwnPid = 100;

// The menu as a person reads it: "[section]", "> submenu", "- text" for what cannot be
// chosen, "* " before the checked item.
QStringList readOut(const QMenu& menu)
{
    QStringList lines;
    for (QAction* action : menu.actions()) {
        // A separator without text is a plain dividing line and is left out; one with text is a
        // section heading.
        if (action->isSeparator() && action->text().isEmpty())
            continue;
        // The order of these tests matters: an entry with a submenu is written as "> " whether or
        // not it is enabled, and a disabled entry is written as "- " even when it is checked.
        if (action->isSeparator())
            lines << QStringLiteral("[") + action->text() + QStringLiteral("]");
        else if (action->menu())
            lines << QStringLiteral("> ") + action->text();
        else if (!action->isEnabled())
            lines << QStringLiteral("- ") + action->text();
        else
            lines << (action->isChecked() ? QStringLiteral("* ") : QString()) + action->text();
    }
    return lines;
}

// Matches the whole text and returns the first hit, or null. Callers that trigger the result
// directly rely on the entry being there, so a renamed entry would crash them rather than fail an
// expectation.
QAction* actionTitled(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Compares the drawn pixels at size 13, because an icon does not tell which symbol or colour it
// was made from. Two empty images compare equal, so a caller should also check that the icon draws
// something.
bool drawnAs(const QIcon& icon, const QString& symbol, const QColor& color)
{
    return icon.pixmap(13).toImage() == Symbols::icon(symbol, 13, color).pixmap(13).toImage();
}

class CaptureSourceMenuTest : public test::NoteSessionTest {
protected:
    // The offscreen platform says so for every menu that pops up.
    test::ExpectWarning noRaise{QStringLiteral("does not support raise()")};
    test::ExpectWarning noGrab{QStringLiteral("does not support grabbing the keyboard")};
    test::ExpectWarning noSizeHints{QStringLiteral("does not support propagateSizeHints()")};

    void SetUp() override
    {
        NoteSessionTest::SetUp();
        hardware.addInput(1, QStringLiteral("usb-1"), QStringLiteral("USB Mic"));
        hardware.addInput(2, QStringLiteral("built-in"), QStringLiteral("Built-in Audio"));
        // Device 2 is the built-in one, which is why the expected texts read "System Default ·
        // Built-in Audio".
        hardware.defaultDevice = 2;
        audio.launch(7, QStringLiteral("Firefox"));
        audio.launch(8, QStringLiteral("Zoom"));
        input = std::make_unique<AudioInput>(hardware, *defaults, false);
        // Each pick gets a new MeetingPicker, but all of them share one presenter, so a test can
        // script or answer any pick through that presenter.
        selection = std::make_unique<MeetingSourceSelection>(
            audio, [this] { return std::make_unique<MeetingPicker>(presenter, kOwnPid); }, kOwnPid);
    }

    void TearDown() override
    {
        // Ends a pick that a test left open, and the loop then lets it finish while the selection
        // still exists. The selection and the input go before the base class takes down what it
        // set up.
        presenter->answerWith(std::nullopt);
        test::runUntilIdle();
        selection.reset();
        input.reset();
        NoteSessionTest::TearDown();
    }

    // Stores the answer before the pick starts and waits for the pick to end, so the app is
    // already chosen when this returns.
    void pickByHand(const AudioApp& app)
    {
        presenter->next = MeetingContentFilter{{app}};
        auto picking = selection->choose();
        test::waitFor(picking);
    }

    test::TemporaryUserDefaults defaults;
    test::FakeAudioHardware hardware;
    test::FakeMeetingAudio audio;
    std::shared_ptr<test::ScriptedPickerPresenter> presenter = std::make_shared<test::ScriptedPickerPresenter>();
    // Declared after the fakes they are built from, so these two are destroyed first even when
    // TearDown has not reset them.
    std::unique_ptr<AudioInput> input;
    std::unique_ptr<MeetingSourceSelection> selection;
};

struct MenuCase {
    const char* name;
    bool includesMeeting;
    // The apps that play sound, then whether that list is uncertain.
    ActiveAudioAppsSnapshot playing;
    // The app chosen by hand before the menu is made, or empty for auto-detect.
    std::optional<AudioApp> picked;
    // The expected entries in the notation of readOut.
    QStringList menu;
    QString help;
    QString accessibleName;
    QString sourceLabel;
};

void PrintTo(const MenuCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds the case parameter to the fixture, so that the plain tests below can use the same fixture
// without one.
class CaptureSourceMenuContents : public CaptureSourceMenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(CaptureSourceMenuContents, offersTheSourcesOfTheNote)
{
    const MenuCase& c = GetParam();
    // Set before the widgets are shown, because showing them is what asks who plays sound.
    audio.playing = c.playing;
    if (c.picked)
        pickByHand(*c.picked);
    CaptureSourceMenu menu(*input, selection.get());
    menu.setIncludesMeeting(c.includesMeeting);
    MeetingSourceLabel label(*selection);
    menu.show();
    label.show();
    menu.openMenu();
    test::runUntilIdle();

    EXPECT_EQ(readOut(*menu.menu()), c.menu);
    EXPECT_EQ(menu.helpText(), c.help);
    EXPECT_EQ(menu.toolTip(), c.help);
    EXPECT_EQ(menu.accessibleName(), c.accessibleName);
    EXPECT_EQ(label.text(), c.sourceLabel);
    EXPECT_EQ(menu.size(), QSize(30, 32));
    // Without the meeting side the microphones stand directly in the menu, so there is no
    // auto-detect entry and no submenu to look at.
    if (c.includesMeeting) {
        QAction* autoDetect = actionTitled(*menu.menu(), QStringLiteral("Auto-detect active app"));
        ASSERT_TRUE(autoDetect);
        // The checkmark marks auto-detect as the current choice; once an app is picked by hand the
        // entry shows the speaker instead.
        const QString symbol = c.picked ? QStringLiteral("speaker.wave.2") : QStringLiteral("checkmark");
        // Needed beside the next check, which would also pass if both icons drew nothing.
        EXPECT_FALSE(autoDetect->icon().pixmap(13).isNull());
        EXPECT_TRUE(drawnAs(autoDetect->icon(), symbol, menu.menu()->palette().color(QPalette::Text))) << symbol.toStdString();
        // The microphone submenu is the first entry, ahead of the app audio section.
        QAction* microphone = menu.menu()->actions().front();
        ASSERT_TRUE(microphone->menu());
        EXPECT_EQ(readOut(*microphone->menu()),
                  (QStringList{QStringLiteral("[Microphone]"), QStringLiteral("* System Default · Built-in Audio"),
                               QStringLiteral("Built-in Audio"), QStringLiteral("USB Mic")}));
    }
    menu.menu()->close();
}

// The leading dash is readOut's mark for a disabled entry, not part of the menu's text.
const QString footnote = QStringLiteral("- Changes apply to the next recording");
const AudioApp firefox{7, QStringLiteral("Firefox")};
const AudioApp zoom{8, QStringLiteral("Zoom")};
// Two applications play sound, whether or not the snapshot is sure of them.
const QStringList twoAppsMenu{QStringLiteral("> Microphone · System Default · Built-in Audio"),
                              QStringLiteral("[App audio]"),
                              QStringLiteral("Auto-detect active app"),
                              QStringLiteral("- Auto · choose when recording"),
                              QStringLiteral("- Multiple apps have active audio. Choose one."),
                              QStringLiteral("Choose app…"),
                              footnote};
const QString twoAppsHelp = QStringLiteral("Audio sources: System Default · Built-in Audio; Auto · choose when recording");
const QString twoAppsLabel = QStringLiteral("App audio · Auto · choose when recording");

// In microphoneAlone the label still names Firefox, because the label follows the selection and
// not the menu's meeting setting. In pickedByHand Firefox plays but Zoom is expected everywhere,
// since a pick by hand wins over detection.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureSourceMenuContents,
    ::testing::Values(
        MenuCase{"microphoneAlone", false, {{firefox}, false}, std::nullopt,
                 {QStringLiteral("[Microphone]"), QStringLiteral("* System Default · Built-in Audio"),
                  QStringLiteral("Built-in Audio"), QStringLiteral("USB Mic"), footnote},
                 QStringLiteral("Microphone: System Default · Built-in Audio"), QStringLiteral("Microphone source"),
                 QStringLiteral("App audio · Auto · Firefox")},
        MenuCase{"oneAppPlaying", true, {{firefox}, false}, std::nullopt,
                 {QStringLiteral("> Microphone · System Default · Built-in Audio"), QStringLiteral("[App audio]"),
                  QStringLiteral("Auto-detect active app"), QStringLiteral("- Auto · Firefox"),
                  QStringLiteral("Choose app…"), footnote},
                 QStringLiteral("Audio sources: System Default · Built-in Audio; Auto · Firefox"),
                 QStringLiteral("Microphone and app audio sources"), QStringLiteral("App audio · Auto · Firefox")},
        MenuCase{"twoAppsPlaying", true, {{firefox, zoom}, false}, std::nullopt, twoAppsMenu, twoAppsHelp,
                 QStringLiteral("Microphone and app audio sources"), twoAppsLabel},
        MenuCase{"twoAppsUncertain", true, {{firefox, zoom}, true}, std::nullopt, twoAppsMenu, twoAppsHelp,
                 QStringLiteral("Microphone and app audio sources"), twoAppsLabel},
        MenuCase{"pickedByHand", true, {{firefox}, false}, zoom,
                 {QStringLiteral("> Microphone · System Default · Built-in Audio"), QStringLiteral("[App audio]"),
                  QStringLiteral("Auto-detect active app"), QStringLiteral("- Zoom"), QStringLiteral("Choose app…"),
                  footnote},
                 QStringLiteral("Audio sources: System Default · Built-in Audio; Zoom"),
                 QStringLiteral("Microphone and app audio sources"), QStringLiteral("App audio · Zoom")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureSourceMenuTest, showingTheMenuOrTheLabelAsksAgainWhoPlaysSound)
{
    CaptureSourceMenu menu(*input, selection.get());
    MeetingSourceLabel label(*selection);
    audio.playing = {{firefox}, false};
    // Taken after both widgets are built, so a snapshot made during construction would not count.
    // Each show then adds exactly one.
    const int before = audio.snapshots;
    menu.show();
    EXPECT_EQ(audio.snapshots, before + 1);
    audio.playing = {{zoom}, false};
    label.show();
    EXPECT_EQ(audio.snapshots, before + 2);
    EXPECT_EQ(label.text(), QStringLiteral("App audio · Auto · Zoom"));
    // The menu was not told to include the meeting side, so its tooltip stays with the microphone
    // although the playing app changed.
    EXPECT_EQ(menu.toolTip(), QStringLiteral("Microphone: System Default · Built-in Audio"));
}

TEST_F(CaptureSourceMenuTest, choosingAnAppDisablesTheMenuUntilThePickEnds)
{
    CaptureSourceMenu menu(*input, selection.get());
    menu.setIncludesMeeting(true);
    MeetingSourceLabel label(*selection);
    menu.show();
    menu.openMenu();
    // No answer was scripted, so the pick stays open until answerWith below and the state in
    // between can be checked.
    actionTitled(*menu.menu(), QStringLiteral("Choose app…"))->trigger();
    test::runUntilIdle();
    EXPECT_EQ(presenter->presented, 1);
    EXPECT_TRUE(selection->choosing());
    EXPECT_FALSE(menu.isEnabled());

    presenter->answerWith(MeetingContentFilter{{zoom}});
    test::runUntilIdle();
    EXPECT_FALSE(selection->choosing());
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(label.text(), QStringLiteral("App audio · Zoom"));
    EXPECT_EQ(menu.toolTip(), QStringLiteral("Audio sources: System Default · Built-in Audio; Zoom"));
    menu.menu()->close();
}

TEST_F(CaptureSourceMenuTest, aFailedPickIsShownAndAutoDetectClearsIt)
{
    // A good pick comes first, to show that the failed one after it leaves Zoom selected.
    pickByHand(zoom);
    // Two applications in one answer is a failed pick.
    presenter->next = MeetingContentFilter{{firefox, zoom}};
    auto failing = selection->choose();
    test::waitFor(failing);
    CaptureSourceMenu menu(*input, selection.get());
    menu.setIncludesMeeting(true);
    menu.show();
    menu.openMenu();
    // Skips entries 0 to 2, which are the microphone submenu, the section heading and auto-detect.
    // Entries 3 to 5 are the current source, the choose entry and the failure message.
    EXPECT_EQ(readOut(*menu.menu()).mid(3, 3),
              (QStringList{QStringLiteral("- Zoom"), QStringLiteral("Choose app…"),
                           QStringLiteral("- App selection failed. Try Choose app again.")}));

    // Set before the trigger, so that the return to auto-detect finds Firefox playing.
    audio.playing = {{firefox}, false};
    actionTitled(*menu.menu(), QStringLiteral("Auto-detect active app"))->trigger();
    test::runUntilIdle();
    // Auto-detect drops both the picked app and the message of the failed pick.
    EXPECT_FALSE(selection->manualApp());
    EXPECT_FALSE(selection->selectionMessage());
    menu.openMenu();
    EXPECT_EQ(readOut(*menu.menu()).mid(3, 2),
              (QStringList{QStringLiteral("- Auto · Firefox"), QStringLiteral("Choose app…")}));
    menu.menu()->close();
}

TEST_F(CaptureSourceMenuTest, aMicrophoneChosenInTheMenuIsStored)
{
    CaptureSourceMenu menu(*input, selection.get());
    menu.setIncludesMeeting(true);
    menu.show();
    menu.openMenu();
    // The devices sit in the submenu of the first entry because the meeting side is included.
    QMenu* microphones = menu.menu()->actions().front()->menu();
    ASSERT_TRUE(microphones);
    actionTitled(*microphones, QStringLiteral("USB Mic"))->trigger();
    EXPECT_EQ(input->selectedUID(), QStringLiteral("usb-1"));
    // No app was set to play, so the second half falls back to choosing when recording.
    EXPECT_EQ(menu.toolTip(), QStringLiteral("Audio sources: USB Mic; Auto · choose when recording"));
    menu.menu()->close();
}

TEST_F(CaptureSourceMenuTest, theReadyHeaderShowsTheAppOnlyForBothSides)
{
    NoteReadyHeader header(session(), {nullptr, input.get(), selection.get()});
    // The header has to be shown, since isVisible is false for a child of a hidden window whatever
    // its own state.
    header.show();
    // Stops the test here if either widget is missing, because both are dereferenced below.
    ASSERT_TRUE(header.sourceMenu() && header.meetingLabel());
    EXPECT_FALSE(header.sourceMenu()->includesMeeting());
    EXPECT_FALSE(header.meetingLabel()->isVisible());
    EXPECT_TRUE(header.sourceMenu()->isVisible());
    // The segment is found by its text. If no button carries that text nothing is clicked, and the
    // expectations after the loop fail.
    for (QPushButton* segment : header.findChildren<QPushButton*>()) {
        if (segment->text() == QStringLiteral("Both sides"))
            segment->click();
    }
    EXPECT_TRUE(header.sourceMenu()->includesMeeting());
    EXPECT_TRUE(header.meetingLabel()->isVisible());
    EXPECT_EQ(header.sourceMenu()->accessibleName(), QStringLiteral("Microphone and app audio sources"));
}

} // namespace
} // namespace cantomelle
