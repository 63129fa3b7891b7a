/*
 * Drives the two shortcut rows with key events and clicks, and checks the model, the stored
 * defaults and the status text after each step. HotKeyRowTest sends presses to the capture view,
 * which lives only as long as a recording, and follows how they change HotKey or end the capture.
 * In DoubleTapRowTest a picker click stores a default, the change signal configures the
 * DoubleTapShortcut, and the row shows its state. The final test calls the text functions
 * directly.
 */
#include "DesktopSettings.h"
#include "input/shortcuts/DoubleTapSettings.h"
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "ui/SegmentedPicker.h"
#include "input/shortcuts/ShortcutCaptureView.h"
#include "input/shortcuts/ShortcutSettings.h"
#include "platform/linux/X11KeySymbols.h"
#include "support/FakeDesktop.h"
#include "support/Warnings.h"
#include "support/Fixtures.h"
#include "support/platform/FakeShortcutEventTap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// The keysym of a capital A, as X11 gives it with Shift held; Latin letters share their ASCII
// codes, so a small a is 0x61.
constexpr quint32 keyA = 0x41;

// A key as the X11 platform delivers it, with its native keysym.
bool press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, quint32 keysym, bool autoRepeat = false)
{
    // The keysym travels as the native virtual key; scan code and native modifiers stay zero.
    // sendEvent() delivers at once, so callers can check the row on the next line.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, keysym, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

class HotKeyRowTest : public test::ManualClockTest {
protected:
    HotKeyRowTest()
    {
        // page owns both widgets as their parent. It's declared after hotKey and so destroyed
        // first, which ends the row while the model it was given still exists.
        auto* layout = new QVBoxLayout(&page);
        row = new ShortcutSettings(hotKey, keyPositionForKeysym, &page);
        other = new QLineEdit(&page);
        layout->addWidget(row);
        layout->addWidget(other);
        hotKey.applyShortcut();
        page.show();
    }

    // Looked up anew on each call, since the view comes with a capture and goes after it; null
    // means there is no capture view.
    ShortcutCaptureView* captureView() const { return row->findChild<ShortcutCaptureView*>(); }

    // The offscreen platform says so for every shown window.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    test::TemporaryUserDefaults defaults;
    test::FakeGlobalHotKeys hotKeys;
    HotKey hotKey { [] { }, *defaults, hotKeys };
    QWidget page;
    ShortcutSettings* row = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(HotKeyRowTest, ShiftAloneIsIgnoredAndControlShiftASavesAndEndsCapture)
{
    EXPECT_EQ(row->findChild<QLabel*>()->text(), QStringLiteral("Global shortcut"));
    row->beginCapture();
    EXPECT_TRUE(hotKey.isCapturing()) << "both shortcuts are suspended";
    EXPECT_EQ(row->statusText(), QStringLiteral("Press a key with Ctrl, Alt, or Super. Press Escape to cancel."));
    ASSERT_TRUE(captureView());
    test::runUntilIdle();
    EXPECT_TRUE(captureView()->hasFocus()) << "it takes the focus on the next turn";

    press(captureView(), Qt::Key_A, Qt::ShiftModifier, keyA);
    EXPECT_TRUE(row->isRecording());
    // Ctrl with A would be a valid combination, so the repeat flag alone keeps the recording going
    // here.
    press(captureView(), Qt::Key_A, Qt::ControlModifier, 'a', true);
    EXPECT_TRUE(row->isRecording()) << "a repeat is no new combination";
    press(captureView(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, keyA);
    EXPECT_FALSE(row->isRecording());
    EXPECT_FALSE(hotKey.isCapturing());
    // A has key position 0, so zero is a real key here and not a sign of no shortcut.
    EXPECT_EQ(hotKey.shortcut(), (Shortcut { 0, Shortcut::control | Shortcut::shift }));
    EXPECT_TRUE(row->statusText().isEmpty());
    test::runUntilIdle();
    EXPECT_FALSE(captureView()) << "the capture view is gone";
}

TEST_F(HotKeyRowTest, EveryCombinationReachesTheCaptureViewInsteadOfAShortcut)
{
    row->beginCapture();
    test::runUntilIdle();
    // Qt sends ShortcutOverride before a press that might match a shortcut; accepting it has the
    // keys delivered to the widget as a press. The flag is cleared first so that its being set
    // afterwards is the view's doing.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Space, Qt::MetaModifier | Qt::ShiftModifier, 0, ' ', 0);
    override.ignore();
    QCoreApplication::sendEvent(captureView(), &override);
    EXPECT_TRUE(override.isAccepted());
    press(captureView(), Qt::Key_Space, Qt::MetaModifier | Qt::ShiftModifier, ' ');
    EXPECT_EQ(hotKey.shortcut(), (Shortcut { 49, Shortcut::command | Shortcut::shift }));
}

TEST_F(HotKeyRowTest, EscapeFocusLossAndLeavingThePageEndCaptureAndKeepTheShortcut)
{
    const Shortcut before = hotKey.shortcut();
    row->beginCapture();
    test::runUntilIdle();
    press(captureView(), Qt::Key_Escape, Qt::NoModifier, 0xff1b);
    EXPECT_FALSE(row->isRecording());
    EXPECT_FALSE(hotKey.isCapturing());

    row->beginCapture();
    test::runUntilIdle();
    other->setFocus();
    test::runUntilIdle();
    EXPECT_FALSE(row->isRecording()) << "focus moved elsewhere";

    // The page is hidden with no turn of the event loop in between, so capture must end even
    // before the view has taken the focus.
    row->beginCapture();
    page.hide();
    EXPECT_FALSE(row->isRecording());
    EXPECT_FALSE(hotKey.isCapturing());
    EXPECT_EQ(hotKey.shortcut(), before);
}

TEST_F(HotKeyRowTest, ARefusedCombinationSaysSoAndKeepsThePreviousShortcut)
{
    // Space has key position 49, as the test of Meta, Shift and Space shows, so the fake refuses
    // the combination pressed below.
    hotKeys.takenElsewhere.push_back({ 49, 0x300 });
    const Shortcut before = hotKey.shortcut();
    row->beginCapture();
    test::runUntilIdle();
    press(captureView(), Qt::Key_Space, Qt::MetaModifier | Qt::ShiftModifier, ' ');
    EXPECT_EQ(hotKey.status(), HotKey::Status::conflict);
    EXPECT_EQ(hotKey.shortcut(), before);
    EXPECT_EQ(row->statusText(), QStringLiteral("That shortcut is unavailable. The previous shortcut is still active."));
}

class DoubleTapRowTest : public test::ManualClockTest {
protected:
    static void SetUpTestSuite() { test::useTestSchemas(); }

    void TearDown() override
    {
        // The row goes before the model it was built on. The desktop setting is put back because
        // the memory backend is shared by the whole process.
        row.reset();
        shortcut.reset();
        test::setLocatePointer(false);
        ManualClockTest::TearDown();
    }

    // The row as the root builds it: the model follows the two defaults.
    void makeRow()
    {
        shortcut = std::make_unique<DoubleTapShortcut>([] { return false; }, [] { return false; }, [] { },
            DoubleTapShortcut::Services { eventTap, diagnostics, [] { return 0.0; } });
        // The model is configured here when the defaults change, so a key stored before makeRow()
        // doesn't reach it. With the shortcut as context object, the connection ends when it's
        // destroyed.
        QObject::connect(&*defaults, &UserDefaults::changed, shortcut.get(), [this] {
            shortcut->configure(DoubleTapShortcut::keyFromDefaults(defaults->string(DoubleTapShortcut::keyDefaultsKey).value),
                defaults->real(DoubleTapShortcut::windowDefaultsKey).valueOr(0.35));
        });
        row = std::make_unique<DoubleTapSettings>(*shortcut, *defaults);
        row->show();
    }

    SegmentedPicker* keyPicker() const
    {
        return row->findChild<SegmentedPicker*>(QStringLiteral("settings.doubleTapKey"));
    }

    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    test::TemporaryUserDefaults defaults;
    test::FakeShortcutEventTap eventTap;
    InputDiagnostics diagnostics { false };
    std::unique_ptr<DoubleTapShortcut> shortcut;
    std::unique_ptr<DoubleTapSettings> row;
};

TEST_F(DoubleTapRowTest, OffShowsOnlyThePickerAndTheRecommendation)
{
    makeRow();
    ASSERT_TRUE(keyPicker());
    EXPECT_EQ(keyPicker()->selected(), 0);
    EXPECT_FALSE(row->detailsShown());
    EXPECT_EQ(row->recommendationText(), QStringLiteral("Best key on this computer: Control. Nothing else uses it here."));
}

TEST_F(DoubleTapRowTest, PickingControlStoresItAndTheStatusFollowsTheTap)
{
    makeRow();
    // Set before the click, so that the tap started by it reports that it isn't listening.
    eventTap.reportListening = false;
    keyPicker()->findChildren<QPushButton*>()[1]->click();
    EXPECT_EQ(defaults->string(DoubleTapShortcut::keyDefaultsKey).value, QStringLiteral("control"));
    EXPECT_TRUE(row->detailsShown());
    EXPECT_TRUE(row->recommendationText().isEmpty()) << "nothing to warn about";
    EXPECT_EQ(row->statusText(), QStringLiteral("Cantomelle couldn’t listen for the Control key. Use the tray icon to record."));
    eventTap.latest().reportAvailability(true);
    test::runUntilIdle();
    EXPECT_EQ(row->statusText(), QStringLiteral("Double-tap Control to start. Tap Control once to stop and insert."));

    // The second picker sets the speed. Its third button stores 0.5, the change signal passes that
    // to configure(), and window() then returns it.
    row->findChildren<SegmentedPicker*>()[1]->findChildren<QPushButton*>()[2]->click();
    EXPECT_EQ(defaults->real(DoubleTapShortcut::windowDefaultsKey).value, 0.5);
    EXPECT_DOUBLE_EQ(shortcut->window(), 0.5);
}

TEST_F(DoubleTapRowTest, LocatePointerShowsItsFixUntilTurnedOff)
{
    test::setLocatePointer(true);
    defaults->setString(DoubleTapShortcut::keyDefaultsKey, QStringLiteral("control"));
    makeRow();
    ASSERT_EQ(row->conflicts().size(), 1);
    EXPECT_EQ(row->recommendationText(),
        QStringLiteral("On this computer your desktop also reacts to Control. Pick it anyway, then follow the fix shown "
                       "under it."));
    QPushButton* checkAgain = nullptr;
    for (auto* button : row->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Check again"))
            checkAgain = button;
    ASSERT_TRUE(checkAgain);
    EXPECT_FALSE(checkAgain->isHidden());

    test::setLocatePointer(false);
    checkAgain->click();
    EXPECT_TRUE(row->conflicts().isEmpty());
    EXPECT_TRUE(checkAgain->isHidden());
    EXPECT_TRUE(row->recommendationText().isEmpty());
}

TEST_F(DoubleTapRowTest, AStoredGlobeIsKeptAndSaysItCannotBeHeard)
{
    defaults->setString(DoubleTapShortcut::keyDefaultsKey, QStringLiteral("globe"));
    eventTap.globeListenable = false;
    makeRow();
    // The key was stored before makeRow() connected the model, so no change signal has configured
    // it; this call does it by hand.
    shortcut->configure(DoubleTapKey::globe, 0.35);
    // The picker has no segment for Globe, so nothing is selected; the last check shows that this
    // doesn't overwrite the stored key.
    EXPECT_EQ(keyPicker()->selected(), std::nullopt);
    EXPECT_EQ(row->statusText(), QStringLiteral("Cantomelle couldn’t listen for the Globe key. Use the tray icon to record."));
    EXPECT_EQ(defaults->string(DoubleTapShortcut::keyDefaultsKey).value, QStringLiteral("globe"));
}

TEST(DoubleTapRowTexts, LastDoubleTapNamesItsTimeAndStartDelay)
{
    // The date counts seconds from a later start than Unix time: 788918400 + 978307200 =
    // 1767225600 Unix seconds. The expected text is made with the current locale and time zone, so
    // it isn't tied to one computer's settings.
    const double date = 788918400.0;
    const QString time = QLocale().toString(QDateTime::fromSecsSinceEpoch(qint64(date) + 978307200).time(),
        QLocale::ShortFormat);
    EXPECT_EQ(lastDoubleTapText(date, std::nullopt), QStringLiteral("Last double-tap: ") + time);
    // 0.4567 seconds is rounded to two decimals, giving 0.46.
    EXPECT_EQ(lastDoubleTapText(date, 0.4567), QStringLiteral("Last double-tap: ") + time
            + QStringLiteral(" · listening 0.46 s after your tap"));
    EXPECT_EQ(doubleTapStatusText(DoubleTapShortcut::Availability::disabled, DoubleTapKey::control),
        QStringLiteral("Double-tap is off."));
}

} // namespace
} // namespace cantomelle
