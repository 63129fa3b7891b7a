/*
 * Builds the settings rows for the global shortcut and the double tap over fake desktop services,
 * then reads back what they show. The parameterised test runs once per DesktopCase and checks that
 * the row, its guidance and the double-tap text agree. Another test passes a portal's held answers
 * through HotKey to the service row. GnomeButtonTest presses the add button with a callback in
 * place of a confirmation dialog, and its answer decides whether the keybindings are asked.
 */
#include "DesktopSettings.h"
#include "input/shortcuts/DesktopServiceShortcutRow.h"
#include "input/shortcuts/DesktopShortcutSettings.h"
#include "input/shortcuts/DoubleTapSettings.h"
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "input/shortcuts/ShortcutRows.h"
#include "input/shortcuts/ShortcutSettings.h"
#include "platform/linux/X11KeySymbols.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"
#include "support/platform/FakeDesktopKeybindings.h"
#include "support/platform/FakeShortcutEventTap.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace cantomelle {
namespace {

const QString command = QStringLiteral("cantomelle --toggle-dictation");

// One desktop and what its row has to show. The name also becomes the end of the test's name,
// where GoogleTest wants letters, digits or underscores and no duplicates.
struct DesktopCase {
    const char* name;
    ShortcutOwner owner;
    // A part of the sentence that says what to do there; empty for the program's own row.
    QString sentencePart;
    // The exact line for the desktop's configuration file; nullopt means the row must have no such
    // label at all, not an empty one.
    std::optional<QString> configLine;
    bool addButton;
};

class ShortcutRowsTest : public test::ManualClockTest, public testing::WithParamInterface<DesktopCase> {
protected:
    // The double tap's row reads the desktop's conflicts when shown.
    static void SetUpTestSuite() { test::useTestSchemas(); }

    ShortcutRowSources sources(ShortcutOwner owner)
    {
        return { owner, hotKey, keyPositionForKeysym, doubleTap, *defaults, command, &keybindings };
    }

    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    test::TemporaryUserDefaults defaults;
    test::FakeGlobalHotKeys hotKeys;
    HotKey hotKey { [] {}, *defaults, hotKeys };
    test::FakeShortcutEventTap eventTap;
    InputDiagnostics diagnostics { false };
    // Built on the event tap and diagnostics above, which must therefore be declared first. Its
    // clock stays at zero; no test here measures the time between taps.
    DoubleTapShortcut doubleTap { [] { return false; }, [] { return false; }, [] {},
        DoubleTapShortcut::Services { eventTap, diagnostics, [] { return 0.0; } } };
    test::FakeDesktopKeybindings keybindings;
};

TEST_P(ShortcutRowsTest, EachDesktopSaysWhatToDoThereAndTheDoubleTapIsX11Only)
{
    const DesktopCase& desktop = GetParam();
    // A key has to be picked first: with the double tap off the details would be hidden anyway,
    // and the Wayland check below would prove nothing.
    defaults->setString(DoubleTapShortcut::keyDefaultsKey, QStringLiteral("control"));
    QWidget page;
    // row is declared after page and so destroyed before it, which takes it out of page's children
    // and avoids a second delete. tapRow has no owner here and is left to page.
    std::unique_ptr<QWidget> row(makeShortcutRow(sources(desktop.owner), &page));
    auto* tapRow = static_cast<DoubleTapSettings*>(makeDoubleTapRow(sources(desktop.owner), &page));
    page.show();

    auto* guided = qobject_cast<DesktopShortcutSettings*>(row.get());
    if (desktop.owner == ShortcutOwner::application) {
        EXPECT_FALSE(guided);
        EXPECT_TRUE(qobject_cast<ShortcutSettings*>(row.get())) << "the program records its own shortcut";
        EXPECT_TRUE(tapRow->detailsShown());
        EXPECT_FALSE(tapRow->statusText().contains(QLatin1String("X11")));
        return;
    }
    ASSERT_TRUE(guided);
    EXPECT_TRUE(guided->guidance().sentence.contains(desktop.sentencePart))
        << guided->guidance().sentence.toStdString();
    EXPECT_EQ(guided->guidance().configLine, desktop.configLine);
    const QLabel* line = row->findChild<QLabel*>(QStringLiteral("settings.desktopShortcutLine"));
    // One comparison covers both cases: sway and Hyprland need the label with this text, while
    // GNOME and KDE need it missing, since a null label becomes nullopt.
    EXPECT_EQ(line ? std::optional(line->text()) : std::nullopt, desktop.configLine);
    EXPECT_EQ(bool(row->findChild<QPushButton*>(QStringLiteral("settings.addDesktopShortcut"))), desktop.addButton);
    EXPECT_EQ(row->findChild<QLabel*>()->text(), QStringLiteral("Global shortcut"));

    EXPECT_FALSE(tapRow->detailsShown()) << "no speed or status for a tap that cannot be heard";
    EXPECT_EQ(tapRow->statusText(),
        QStringLiteral("Double-tap works only in an X11 session: in this Wayland session "
                       "Cantomelle can’t hear a key pressed in another app. Use the "
                       "shortcut above."));
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShortcutRowsTest,
    testing::Values(
        DesktopCase { "GNOME", ShortcutOwner::gnome, QStringLiteral("GNOME keeps the shortcuts"), std::nullopt, true },
        DesktopCase { "sway", ShortcutOwner::sway, QStringLiteral("~/.config/sway/config"),
            QStringLiteral("bindsym Ctrl+Alt+d exec cantomelle --toggle-dictation"), false },
        DesktopCase { "Hyprland", ShortcutOwner::hyprland, QStringLiteral("~/.config/hypr/hyprland.conf"),
            QStringLiteral("bind = CTRL ALT, D, exec, cantomelle --toggle-dictation"), false },
        DesktopCase { "KDE", ShortcutOwner::kde,
            QStringLiteral("System Settings › Shortcuts: add the command cantomelle --toggle-dictation and give it "
                           "Ctrl+Alt+D"),
            std::nullopt, false },
        DesktopCase { "X11", ShortcutOwner::application, QString(), std::nullopt, false }),
    [](const testing::TestParamInfo<DesktopCase>& info) { return std::string(info.param.name); });

// Where the desktop's shortcut service or portal is asked, the program's own row stands, and
// the desktop's own shortcut is offered once the desktop has refused to hear it.
TEST_F(ShortcutRowsTest, APortalThatRefusesLeavesTheProgramsRowWithTheDesktopsGuidanceUnderIt)
{
    // This test shares the parameterised fixture but has no parameter, so GetParam() can't be used
    // in it. The held answers open a gap between asking the portal and hearing back, which the
    // first fallback check looks at.
    hotKeys.givenRoad = HotKeyRoad::portal;
    hotKeys.holdAnswers = true;
    std::unique_ptr<QWidget> row(makeShortcutRow(sources(ShortcutOwner::gnome), nullptr));
    auto* serviceRow = qobject_cast<DesktopServiceShortcutRow*>(row.get());
    ASSERT_NE(serviceRow, nullptr);
    ASSERT_NE(row->findChild<ShortcutSettings*>(), nullptr) << "Change… stays: the portal may bind other keys";
    row->show();
    hotKey.applyShortcut();
    EXPECT_FALSE(serviceRow->showsFallback()) << "not while the desktop answers";

    // The reason is set before the held answer is let go, since it's what the row will show as the
    // refusal.
    hotKeys.givenReason = QStringLiteral("The desktop’s shortcut portal answered but bound no keys.");
    hotKeys.answerHeld();
    test::runUntilIdle();
    EXPECT_TRUE(serviceRow->showsFallback());
    auto* reason = row->findChild<QLabel*>(QStringLiteral("settings.shortcutServiceReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text(), *hotKeys.givenReason);
    EXPECT_NE(row->findChild<QPushButton*>(QStringLiteral("settings.addDesktopShortcut")), nullptr)
        << "GNOME's own shortcut can still be added";

    // Without a reason the next answer counts as success. Answers are still held, so this try also
    // needs answerHeld().
    hotKeys.givenReason.reset();
    hotKey.applyShortcut();
    hotKeys.answerHeld();
    test::runUntilIdle();
    EXPECT_FALSE(serviceRow->showsFallback()) << "bound on the next try";
    // The label found earlier is read again, so the row has to hide it and keep it alive; deleting
    // it would leave this pointer dangling.
    EXPECT_FALSE(reason->isVisible());
}

class GnomeButtonTest : public test::ManualClockTest {
protected:
    // confirmed is copied into the callback because the row calls it after makeRow has returned.
    // The callback also writes askedCommand through this, so the row mustn't outlive the fixture.
    std::unique_ptr<DesktopShortcutSettings> makeRow(bool confirmed)
    {
        auto row = std::make_unique<DesktopShortcutSettings>(
            ShortcutOwner::gnome, command, &keybindings, [this, confirmed](QWidget*, const QString& asked) {
                askedCommand = asked;
                return confirmed;
            });
        row->show();
        return row;
    }

    QPushButton* button(QWidget& row) const
    {
        return row.findChild<QPushButton*>(QStringLiteral("settings.addDesktopShortcut"));
    }

    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    test::FakeDesktopKeybindings keybindings;
    QString askedCommand;
};

TEST_F(GnomeButtonTest, NothingIsWrittenUntilThePersonConfirms)
{
    auto row = makeRow(false);
    button(*row)->click();
    test::runUntilIdle();
    EXPECT_EQ(askedCommand, command);
    EXPECT_TRUE(keybindings.asked.isEmpty());
    EXPECT_TRUE(row->resultText().isEmpty());
}

TEST_F(GnomeButtonTest, AConfirmedAddAsksForCtrlAltDAndSaysWhatHappened)
{
    auto row = makeRow(true);
    button(*row)->click();
    test::runUntilIdle();
    ASSERT_EQ(keybindings.asked.size(), 1);
    // The fake records name, keys and command in that order. The keys use GTK's accelerator form,
    // while the person reads Ctrl+Alt+D.
    EXPECT_EQ(keybindings.asked[0],
        (QStringList { QStringLiteral("Cantomelle dictation"), QStringLiteral("<Control><Alt>d"), command }));
    EXPECT_EQ(row->resultText(),
        QStringLiteral("Added. Press Ctrl+Alt+D in any app to start dictating, and again to finish."));
    EXPECT_FALSE(button(*row)->isEnabled());

    // Set before the second click, this answer names the current user of the keys. A new row is
    // needed because the first one's button is now disabled.
    keybindings.answer = { DesktopKeybindings::Outcome::taken, QStringLiteral("Launch terminal") };
    auto other = makeRow(true);
    button(*other)->click();
    test::runUntilIdle();
    EXPECT_EQ(other->resultText(),
        QStringLiteral("Ctrl+Alt+D is already used by “Launch terminal”, so nothing was changed. Pick other keys in "
                       "Settings › Keyboard › Keyboard Shortcuts › Custom Shortcuts, with the command %1.")
            .arg(command));
    EXPECT_TRUE(button(*other)->isEnabled()) << "it can be tried again once the keys are free";
}

} // namespace
} // namespace cantomelle
