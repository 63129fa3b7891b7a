#include "InsertionRig.h"
#include "MutterDesktop.h"
#include "RemoteDesktopConsent.h"
#include "SelectionKeepingClipboard.h"

#include "platform/AccessibilityThread.h"
#include "platform/linux/LinuxInputServices.h"
#include "platform/linux/PortalRemoteDesktop.h"
#include "support/EventLoop.h"
#include "support/ProcessEnding.h"
#include "support/SkipWhenMissing.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace cantomelle::test {
namespace {

const QString kPersons = QStringLiteral("the person’s clipboard");
const QString kDictated = QStringLiteral("Grüße ✓ from GNOME");
constexpr int kTimeoutMs = 60000;
constexpr int kSettledChecks = 10;
// For the portal's answer after Share was pressed.
constexpr int kAnswerMs = 15000;
// linux/input-event-codes.h
constexpr int kLeftShift = 42;

// The program's Linux input services on a headless mutter with the desktop's portals, pasting
// into real applications through the remote desktop portal's keyboard and mutter's selection.
class MutterPasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto missing = MutterDesktop::missing())
            CANTOMELLE_SKIP_WHEN_MISSING(missing->toStdString());
        ASSERT_TRUE(desktop.start()) << desktop.failure().toStdString();
        services = LinuxInputServices::make(LinuxSession::probe(), nullptr, {});
        ASSERT_TRUE(services.remoteDesktop) << "a GNOME session pastes through the remote desktop portal";
        PortalRemoteDesktop& remoteDesktop = *services.remoteDesktop;
        // The person allows it in GNOME's dialog, once. libatspi is not thread-safe: the reads
        // go through the program's own accessibility thread.
        // Tried until the portal answers: a press the dialog did not take yet is tried again.
        // After a press the portal is given time to answer first, since a second Share on the
        // closing dialog starts the session twice and can bring the backend down.
        const auto answered = [&] { return remoteDesktop.state() != PortalRemoteDesktop::State::asking; };
        processEventsUntil(
            [&] {
                if (answered())
                    return true;
                auto accepting = runOnAccessibilityThread(
                    *services.accessibility, Seconds(10), [] { return acceptRemoteDesktopDialog(); });
                if (test::waitFor(accepting).value_or(false))
                    processEventsUntil(answered, kAnswerMs);
                return false;
            },
            kTimeoutMs);
        ASSERT_EQ(remoteDesktop.state(), PortalRemoteDesktop::State::allowed);
        // The seat has a keyboard once the session pressed a key: before, nobody has the focus.
        remoteDesktop.pressChord({ kLeftShift });
        ASSERT_TRUE(processEventsUntil([&] { return services.pastes(); }, kTimeoutMs))
            << "mutter's selection is open to the program";
        ASSERT_TRUE(processEventsUntil([&] { return desktop.copy(kPersons); }, kTimeoutMs));
        ASSERT_TRUE(processEventsUntil([&] { return services.clipboard->changeCount() > 1; }, kTimeoutMs))
            << "the clipboard hears of another client's copy";
    }

    void TearDown() override
    {
        // A paste is confirmed while its chord's last keys are still to be released.
        if (services.remoteDesktop) {
            EXPECT_TRUE(processEventsUntil([&] { return !services.remoteDesktop->pressingChords(); }, kTimeoutMs));
        }
        endProcesses({ &browser, &terminal });
    }

    // The focused field of the frontmost application other than this test, once there is one.
    // `settled` tells a field that has all it shows at first (a terminal's prompt).
    std::optional<Target> captureInFront(const std::function<bool(const Target&)>& settled = {})
    {
        std::optional<Target> target;
        processEventsUntil(
            [&] {
                const auto front = services.workspace->frontmostApplication();
                if (!front || front->processIdentifier == qint64(QCoreApplication::applicationPid()))
                    return false;
                target = test::waitFor(rig.capture->captureInsertionTarget(dictation, true, {}));
                if (!target || (settled && !settled(*target)))
                    return false;
                // A browser still settling its page makes its field's accessible anew: the
                // target is the one that stays through a run of fresh captures.
                for (int check = 0; check < kSettledChecks; ++check) {
                    if (!test::waitFor(rig.capture->isStillCurrent(*target)))
                        return false;
                }
                return true;
            },
            kTimeoutMs);
        return target;
    }

    // A page whose one text area has the focus, in Chromium or Firefox, and its field captured.
    std::optional<Target> openTextArea(const QString& program)
    {
        const QString page = desktop.folder() + QStringLiteral("/page.html");
        QFile file(page);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        // The field takes the focus once the page has loaded: Firefox makes the text area's
        // accessible anew while it loads, and a target captured before would be another field.
        file.write("<!DOCTYPE html><meta charset=\"utf-8\"><title>paste</title>"
                   "<body onload=\"document.querySelector('textarea').focus()\"><textarea></textarea></body>");
        file.close();
        QStringList arguments;
        if (program == QLatin1String("chromium")) {
            arguments = { QStringLiteral("--ozone-platform=wayland"), QStringLiteral("--force-renderer-accessibility"),
                QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
                QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                QStringLiteral("--disable-sync"), QStringLiteral("--password-store=basic"),
                QStringLiteral("--disable-gpu"), QStringLiteral("--user-data-dir=") + desktop.folder() + "/chromium" };
        } else {
            const QString profile = desktop.folder() + QStringLiteral("/firefox");
            QDir().mkpath(profile);
            QFile preferences(profile + QStringLiteral("/user.js"));
            if (!preferences.open(QIODevice::WriteOnly))
                return std::nullopt;
            // Without its first-run pages, which would take the focus.
            preferences.write("user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                              "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                              "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                              "user_pref(\"datareporting.policy.dataSubmissionPolicyBypassNotification\", true);\n"
                              "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n");
            preferences.close();
            arguments = { QStringLiteral("--no-remote"), QStringLiteral("--profile"), profile };
        }
        browser.setProcessEnvironment(desktop.clientEnvironment());
        browser.setStandardOutputFile(QProcess::nullDevice());
        browser.setStandardErrorFile(QProcess::nullDevice());
        browser.start(program, arguments << QUrl::fromLocalFile(page).toString());
        return captureInFront();
    }

    InsertionOutcome insert(const QString& text, const Target& target)
    {
        const InsertionOutcome outcome = rig.insert(text, target);
        EXPECT_TRUE(services.remoteDesktop->allowed()) << "the remote desktop session lasts";
        return outcome;
    }

    MutterDesktop desktop;
    LinuxInputServices services;
    InsertionRig rig;
    QProcess browser;
    QProcess terminal;
    QUuid dictation = QUuid::createUuid();
};

TEST_F(MutterPasteTest, AChromiumTextAreaGetsTheTextAndThePersonsClipboardComesBack)
{
    rig.use(services, *services.clipboard);
    const std::optional<Target> target = openTextArea(QStringLiteral("chromium"));
    ASSERT_TRUE(target) << "the page's text area is captured";
    EXPECT_EQ(insert(kDictated, *target), InsertionOutcome::confirmed);
    EXPECT_EQ(test::waitFor(rig.capture->fieldText(target->element)), kDictated);
    EXPECT_EQ(desktop.pasted(), kPersons);
}

// Its field answers the accessibility write as done and keeps its text: the read-back sends
// the words down the paste road.
TEST_F(MutterPasteTest, AFirefoxTextAreaGetsTheTextPastedAfterItsWriteChangedNothing)
{
    rig.use(services, *services.clipboard);
    const std::optional<Target> target = openTextArea(QStringLiteral("firefox-esr"));
    ASSERT_TRUE(target) << "the page's text area is captured";
    EXPECT_EQ(insert(kDictated, *target), InsertionOutcome::confirmed);
    EXPECT_EQ(test::waitFor(rig.capture->fieldText(target->element)), kDictated);
    EXPECT_EQ(desktop.pasted(), kPersons);
}

TEST_F(MutterPasteTest, ASelectionTheCompositorKeptIsCaughtAndNothingIsPasted)
{
    SelectionKeepingClipboard keeping(*services.clipboard);
    rig.use(services, keeping);
    const std::optional<Target> target = openTextArea(QStringLiteral("chromium"));
    ASSERT_TRUE(target) << "the page's text area is captured";
    EXPECT_EQ(insert(kDictated, *target), InsertionOutcome::notAttempted);
    EXPECT_EQ(test::waitFor(rig.capture->fieldText(target->element)), QString());
    EXPECT_EQ(desktop.pasted(), kPersons);
}

TEST_F(MutterPasteTest, GnomeTerminalPastesWithItsTerminalKeysAndThePersonsClipboardComesBack)
{
    rig.use(services, *services.clipboard);
    terminal.setProcessEnvironment(desktop.clientEnvironment());
    terminal.setStandardOutputFile(QProcess::nullDevice());
    terminal.setStandardErrorFile(QProcess::nullDevice());
    terminal.start(QStringLiteral("gnome-terminal"), { QStringLiteral("--"), QStringLiteral("sh") });
    const std::optional<Target> target
        = captureInFront([](const Target& shown) { return shown.value.contains(QLatin1Char('$')); });
    ASSERT_TRUE(target) << "the terminal is captured with its prompt";
    EXPECT_EQ(test::waitFor(rig.capture->pasteRoute(*target)), PasteRoute::terminal);
    EXPECT_EQ(insert(kDictated, *target), InsertionOutcome::confirmed);
    const std::optional<QString> shown = test::waitFor(rig.capture->fieldText(target->element));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->contains(kDictated)) << shown->toStdString();
    EXPECT_EQ(desktop.pasted(), kPersons);
}

} // namespace
} // namespace cantomelle::test
