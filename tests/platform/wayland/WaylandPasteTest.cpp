/*
 * Checks that text pasted through the Linux input services reaches Chromium and foot on a headless
 * sway, and that the person's clipboard survives it. Before each test the fixture starts the
 * desktop, builds the services inside that session and lets another client copy a known text. The
 * Chromium tests capture a text area and insert through the rig, once with a clipboard that drops
 * its writes. The foot test takes the steps one by one: save the clipboard, set the text, post the
 * keys, write the saved item back.
 */
#include "InsertionRig.h"
#include "SelectionKeepingClipboard.h"
#include "SwayDesktop.h"

#include "platform/linux/LinuxInputServices.h"
#include "platform/linux/WaylandInputConnection.h"
#include "support/EventLoop.h"
#include "support/ProcessEnding.h"
#include "support/SkipWhenMissing.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

const QString kPersons = QStringLiteral("the person’s clipboard");
const QString kDictated = QStringLiteral("Grüße ✓ from Wayland");

// The program's Linux input services on a headless sway, pasting into real applications.
class WaylandPasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto missing = SwayDesktop::missing())
            CANTOMELLE_SKIP_WHEN_MISSING(missing->toStdString());
        ASSERT_TRUE(desktop.start()) << desktop.failure().toStdString();
        // Comes after desktop.start, which has put sway's session variables into this process's
        // environment by then.
        services = LinuxInputServices::make(LinuxSession::probe(), nullptr, {});
        ASSERT_TRUE(services.wayland) << "a sway session pastes through the compositor";
        // The answer arrives through the event loop, and the next line dereferences it, so a
        // timeout has to end the test here.
        ASSERT_TRUE(processEventsUntil([&] { return services.wayland->availability().has_value(); }));
        const auto available = *services.wayland->availability();
        ASSERT_TRUE(available.dataControl && available.virtualKeyboard);
        EXPECT_TRUE(services.pastes());
        ASSERT_TRUE(desktop.copy(kPersons));
        // wl-copy may exit before this process has handled the selection event. Without the wait,
        // a test could begin before the services know of the person's text.
        ASSERT_TRUE(processEventsUntil([&] { return services.clipboard->changeCount() > 1; }))
            << "the clipboard hears of another client's copy";
    }

    // The applications end here while sway still runs, since the fixture's members are destroyed
    // only after TearDown.
    void TearDown() override { endProcesses({ &chromium, &foot }); }

    // A page whose one text area has the focus, and its field captured.
    std::optional<Target> openChromiumTextArea()
    {
        const QString page = desktop.folder() + QStringLiteral("/page.html");
        QFile file(page);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        file.write("<!DOCTYPE html><title>paste</title><textarea autofocus></textarea>");
        file.close();
        // The desktop services the browser would start on the session bus (notifications,
        // portals) outlive the session and hold the test's output open: their names are taken.
        for (const char* service : { "org.freedesktop.Notifications", "org.freedesktop.portal.Desktop" })
            QDBusConnection::sessionBus().registerService(QString::fromLatin1(service));
        chromium.setProcessEnvironment(desktop.clientEnvironment());
        chromium.setStandardOutputFile(QProcess::nullDevice());
        chromium.setStandardErrorFile(QProcess::nullDevice());
        // Renderer accessibility makes the page's elements visible to the capture. The profile
        // folder of its own keeps this launch from handing the page to a browser already running,
        // whose process id would not match the one compared below.
        chromium.start(QStringLiteral("chromium"),
            { QStringLiteral("--ozone-platform=wayland"), QStringLiteral("--force-renderer-accessibility"),
                QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
                QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                QStringLiteral("--disable-sync"), QStringLiteral("--password-store=basic"),
                QStringLiteral("--disable-gpu"), QStringLiteral("--user-data-dir=") + desktop.folder() + "/chromium",
                QUrl::fromLocalFile(page).toString() });
        std::optional<Target> target;
        // The result of the wait is ignored because `target` tells the same: it is still empty
        // after a timeout. Each round tries both steps again, as the window may be in front before
        // its text area can be captured.
        processEventsUntil(
            [&] {
                const auto front = services.workspace->frontmostApplication();
                // Until Chromium's own process is in front, a capture could take a field of
                // something else.
                if (!front || front->processIdentifier != qint64(chromium.processId()))
                    return false;
                target = test::waitFor(rig.capture->captureInsertionTarget(dictation, true, {}));
                return target.has_value();
            },
            60000);
        return target;
    }

    InsertionOutcome insert(const QString& text, const Target& target) { return rig.insert(text, target); }

    // Declared first and so destroyed last: the services and the rig are gone before the
    // compositor ends.
    SwayDesktop desktop;
    LinuxInputServices services;
    InsertionRig rig;
    QProcess chromium;
    QProcess foot;
    QUuid dictation = QUuid::createUuid();
};

TEST_F(WaylandPasteTest, AChromiumTextAreaGetsTheTextAndThePersonsClipboardComesBack)
{
    rig.use(services, *services.clipboard);
    const std::optional<Target> target = openChromiumTextArea();
    ASSERT_TRUE(target) << "the page's text area is captured";
    EXPECT_EQ(insert(kDictated, *target), InsertionOutcome::confirmed);
    EXPECT_EQ(test::waitFor(rig.capture->fieldText(target->element)), kDictated);
    EXPECT_EQ(desktop.pasted(), kPersons);
}

TEST_F(WaylandPasteTest, ASelectionTheCompositorKeptIsCaughtAndNothingIsPasted)
{
    // Writes to this clipboard report success but change nothing, while reads still come from the
    // real one. Reading back therefore gives kPersons where kDictated was written, and the
    // insertion has to stop before any key is pressed: the field stays empty.
    SelectionKeepingClipboard keeping(*services.clipboard);
    rig.use(services, keeping);
    const std::optional<Target> target = openChromiumTextArea();
    ASSERT_TRUE(target) << "the page's text area is captured";
    EXPECT_EQ(insert(kDictated, *target), InsertionOutcome::notAttempted);
    EXPECT_EQ(test::waitFor(rig.capture->fieldText(target->element)), QString());
    EXPECT_EQ(desktop.pasted(), kPersons);
}

TEST_F(WaylandPasteTest, FootPastesWithItsTerminalKeysAndThePersonsClipboardComesBack)
{
    const QString out = desktop.folder() + QStringLiteral("/line");
    foot.setProcessEnvironment(desktop.clientEnvironment());
    foot.setStandardOutputFile(QProcess::nullDevice());
    foot.setStandardErrorFile(QProcess::nullDevice());
    // `head -n 1` ends at the first newline, then the shell ends and foot closes. The exit of foot
    // is thus the sign that a whole line arrived.
    foot.start(QStringLiteral("foot"), { QStringLiteral("sh"), QStringLiteral("-c"), "head -n 1 > " + out });
    ASSERT_TRUE(processEventsUntil([&] { return desktop.focusedAppId() == QLatin1String("foot"); }))
        << "foot has the keyboard focus";

    Clipboard& clipboard = *services.clipboard;
    // The contents are fetched before items() is read, because an entry's data is optional and the
    // copy below needs it for each type.
    test::waitFor(clipboard.fetchContents(Seconds(2), {}));
    const std::vector<ClipboardItemEntries> saved = clipboard.items();
    ASSERT_EQ(saved.size(), 1u);
    ClipboardItem item;
    for (const ClipboardEntry& entry : saved.front()) {
        ASSERT_TRUE(entry.data) << entry.type.toStdString();
        item[entry.type] = *entry.data;
    }
    clipboard.clearContents();
    // The newline completes the line for `head`; without it foot would stay open and the wait
    // below would time out.
    ASSERT_TRUE(clipboard.setText(kDictated + QLatin1Char('\n')));
    EXPECT_EQ(test::waitFor(clipboard.pastedText(Seconds(2), {})), kDictated + QLatin1Char('\n'));
    const auto keys = services.keyboard->preparePaste(PasteKeys::terminal);
    ASSERT_TRUE(keys);
    keys->post();
    EXPECT_TRUE(processEventsUntil([&] { return foot.state() == QProcess::NotRunning; }))
        << "the line reached the shell";
    QFile line(out);
    ASSERT_TRUE(line.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(line.readAll()), kDictated + QLatin1Char('\n'));

    // The count returned by the clear must still hold after writeItems, so clearing and writing
    // back count as one change.
    const qint64 own = clipboard.clearContents();
    ASSERT_TRUE(clipboard.writeItems({ item }));
    EXPECT_EQ(clipboard.changeCount(), own);
    EXPECT_EQ(desktop.pasted(), kPersons);
}

} // namespace
} // namespace cantomelle::test
