#include "SwayDesktop.h"

#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/linux/LinuxInputServices.h"
#include "platform/linux/WaylandInputConnection.h"
#include "support/EventLoop.h"
#include "support/FakeStyleRules.h"
#include "support/SkipWhenMissing.h"

#include <QDBusConnection>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

const QString kPersons = QStringLiteral("the person’s clipboard");
const QString kDictated = QStringLiteral("Grüße ✓ from Wayland");

// A clipboard whose writes are accepted and reach nobody, as Qt's on sway without a focused
// window: the compositor keeps the previous selection.
class SelectionKeepingClipboard final : public Clipboard {
public:
    explicit SelectionKeepingClipboard(Clipboard& real) : m_real(real) { }
    QString name() const override { return m_real.name(); }
    qint64 changeCount() const override { return m_real.changeCount(); }
    std::vector<ClipboardItemEntries> items() override { return m_real.items(); }
    qint64 clearContents() override { return m_real.changeCount(); }
    bool setText(const QString&) override { return true; }
    bool writeItems(const std::vector<ClipboardItem>&) override { return true; }
    std::optional<QString> text() override { return m_real.text(); }
    bool setSelectionText(const QString&) override { return false; }
    QCoro::Task<void> waitForHandOver(Seconds timeout, CancelToken token) override
    {
        return m_real.waitForHandOver(timeout, token);
    }
    QCoro::Task<void> fetchContents(Seconds timeout, CancelToken token) override
    {
        return m_real.fetchContents(timeout, token);
    }
    QCoro::Task<std::optional<QString>> pastedText(Seconds timeout, CancelToken token) override
    {
        return m_real.pastedText(timeout, token);
    }

private:
    Clipboard& m_real;
};

// The program's Linux input services on a headless sway, pasting into real applications.
class WaylandPasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto missing = SwayDesktop::missing())
            CANTOMELLE_SKIP_WHEN_MISSING(missing->toStdString());
        ASSERT_TRUE(desktop.start()) << desktop.failure().toStdString();
        services = LinuxInputServices::make(LinuxSession::probe(), nullptr, {});
        ASSERT_TRUE(services.wayland) << "a sway session pastes through the compositor";
        ASSERT_TRUE(processEventsUntil([&] { return services.wayland->availability().has_value(); }));
        const auto available = *services.wayland->availability();
        ASSERT_TRUE(available.dataControl && available.virtualKeyboard);
        EXPECT_TRUE(services.pastes());
        ASSERT_TRUE(desktop.copy(kPersons));
        ASSERT_TRUE(processEventsUntil([&] { return services.clipboard->changeCount() > 1; }))
            << "the clipboard hears of another client's copy";
    }

    void TearDown() override
    {
        for (QProcess* application : { &chromium, &foot }) {
            if (application->state() == QProcess::NotRunning)
                continue;
            application->terminate();
            if (!application->waitForFinished(10000))
                application->kill();
            application->waitForFinished(10000);
        }
    }

    void useClipboard(Clipboard& clipboard)
    {
        platform = std::make_unique<InsertionPlatform>(
            InsertionPlatform { *services.accessibility, *services.workspace, *services.secureInput, clipboard,
                *services.keyboard, styleRules, diagnostics, services.pastes, services.writesFirst });
        capture = std::make_unique<TargetCapture>(*platform);
        insertion = std::make_unique<TextInsertion>(*capture, restore);
    }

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
        chromium.start(QStringLiteral("chromium"),
            { QStringLiteral("--ozone-platform=wayland"), QStringLiteral("--force-renderer-accessibility"),
                QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
                QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                QStringLiteral("--disable-sync"), QStringLiteral("--password-store=basic"),
                QStringLiteral("--disable-gpu"), QStringLiteral("--user-data-dir=") + desktop.folder() + "/chromium",
                QUrl::fromLocalFile(page).toString() });
        std::optional<Target> target;
        processEventsUntil(
            [&] {
                const auto front = services.workspace->frontmostApplication();
                if (!front || front->processIdentifier != qint64(chromium.processId()))
                    return false;
                target = test::waitFor(capture->captureInsertionTarget(dictation, true, {}));
                return target.has_value();
            },
            60000);
        return target;
    }

    InsertionOutcome insert(const QString& text, const Target& target)
    {
        restore.setCurrentCapture(target.captureID);
        auto task = insertion->insertTextIntoTarget(text, target, {});
        return test::waitFor(task).outcome;
    }

    SwayDesktop desktop;
    LinuxInputServices services;
    FakeStyleRules styleRules;
    InputDiagnostics diagnostics { false };
    PendingClipboardRestore restore;
    std::unique_ptr<InsertionPlatform> platform;
    std::unique_ptr<TargetCapture> capture;
    std::unique_ptr<TextInsertion> insertion;
    QProcess chromium;
    QProcess foot;
    QUuid dictation = QUuid::createUuid();
};

TEST_F(WaylandPasteTest, AChromiumTextAreaGetsTheTextAndThePersonsClipboardComesBack)
{
    useClipboard(*services.clipboard);
    const std::optional<Target> target = openChromiumTextArea();
    ASSERT_TRUE(target) << "the page's text area is captured";
    EXPECT_EQ(insert(kDictated, *target), InsertionOutcome::confirmed);
    EXPECT_EQ(test::waitFor(capture->fieldText(target->element)), kDictated);
    EXPECT_EQ(desktop.pasted(), kPersons);
}

TEST_F(WaylandPasteTest, ASelectionTheCompositorKeptIsCaughtAndNothingIsPasted)
{
    SelectionKeepingClipboard keeping(*services.clipboard);
    useClipboard(keeping);
    const std::optional<Target> target = openChromiumTextArea();
    ASSERT_TRUE(target) << "the page's text area is captured";
    EXPECT_EQ(insert(kDictated, *target), InsertionOutcome::notAttempted);
    EXPECT_EQ(test::waitFor(capture->fieldText(target->element)), QString());
    EXPECT_EQ(desktop.pasted(), kPersons);
}

TEST_F(WaylandPasteTest, FootPastesWithItsTerminalKeysAndThePersonsClipboardComesBack)
{
    const QString out = desktop.folder() + QStringLiteral("/line");
    foot.setProcessEnvironment(desktop.clientEnvironment());
    foot.setStandardOutputFile(QProcess::nullDevice());
    foot.setStandardErrorFile(QProcess::nullDevice());
    foot.start(QStringLiteral("foot"), { QStringLiteral("sh"), QStringLiteral("-c"), "head -n 1 > " + out });
    ASSERT_TRUE(processEventsUntil([&] { return desktop.focusedAppId() == QLatin1String("foot"); }))
        << "foot has the keyboard focus";

    Clipboard& clipboard = *services.clipboard;
    test::waitFor(clipboard.fetchContents(Seconds(2), {}));
    const std::vector<ClipboardItemEntries> saved = clipboard.items();
    ASSERT_EQ(saved.size(), 1u);
    ClipboardItem item;
    for (const ClipboardEntry& entry : saved.front()) {
        ASSERT_TRUE(entry.data) << entry.type.toStdString();
        item[entry.type] = *entry.data;
    }
    clipboard.clearContents();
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

    const qint64 own = clipboard.clearContents();
    ASSERT_TRUE(clipboard.writeItems({ item }));
    EXPECT_EQ(clipboard.changeCount(), own);
    EXPECT_EQ(desktop.pasted(), kPersons);
}

} // namespace
} // namespace cantomelle::test
