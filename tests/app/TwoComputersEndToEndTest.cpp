// Two computers signed in to one account: two programs, each on a home of its own, on the
// loopback backend, used as a person uses them through the accessibility bus.

#include "AppProcess.h"
#include "DesktopUser.h"
#include "ScreenReader.h"

#include "personalize/WritingPreferenceStore.h"
#include "runtime/BundleInfo.h"
#include "runtime/ReferenceDate.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackAuth.h"
#include "support/net/LoopbackTest.h"
#include "sync/SyncLoopbackServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const std::string kEmail = "two.computers@example.test";
const QString kKey = QStringLiteral("sb_publishable_loopback-Key_01");

// One computer: its home, its program and the person's screen reader on it.
struct Computer {
    QString name;
    AppHome home;
    std::unique_ptr<AppProcess> program;
    std::unique_ptr<ScreenReader> reader;
};

class TwoComputersEndToEnd : public LoopbackTest {
protected:
    void SetUp() override
    {
        if (const QByteArray why = qgetenv("CANTOMELLE_X11_UNAVAILABLE"); !why.isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("no X server could be started here: " + why.toStdString());
        if (qgetenv("DISPLAY").isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("no X server: run through scripts/x11-session");
        if (const QByteArray why = qgetenv("CANTOMELLE_SECRETS_UNAVAILABLE"); !why.isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("no private keyring: " + why.toStdString());
        LoopbackTest::SetUp();
        if (IsSkipped())
            return;
        // The programs judge the backend's tokens by the computer's own clock.
        clock.setDate(double(QDateTime::currentMSecsSinceEpoch()) / 1000 - ReferenceDate::secondsFrom1970);
        ASSERT_TRUE(desktop.isValid());
        QFile pem(m_files.filePath(QStringLiteral("loopback.pem")));
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(backend.certificate().toPem());
        m_certificate = pem.fileName();
    }

    void launch(Computer& computer)
    {
        ASSERT_TRUE(computer.home.isValid());
        computer.home.putOffSetup();
        computer.program = std::make_unique<AppProcess>(QStringLiteral(CANTOMELLE_LOOPBACK_PROGRAM), computer.home,
            QStringList { backend.url(QString()).toString(), m_certificate });
        ASSERT_TRUE(computer.program->start());
        ASSERT_TRUE(computer.program->waitUntilReady(ScreenReader::patience)) << joined(computer.program->lines());
        computer.reader = std::make_unique<ScreenReader>(computer.program->pid());
    }

    std::optional<xcb_window_t> workspaceOf(const Computer& computer)
    {
        return desktop.largestWindowOf(computer.program->pid());
    }

    // As a click on its window does: on top and holding the keyboard, so the program is active.
    void bringForward(Computer& computer)
    {
        std::optional<xcb_window_t> window;
        ASSERT_TRUE(processEventsUntil([&] { return (window = workspaceOf(computer)).has_value(); }, ScreenReader::patience))
            << computer.name.toStdString() << " shows no window";
        desktop.raise(*window);
        desktop.focus(*window);
        ASSERT_TRUE(processEventsUntil([&] { return desktop.frontmostPid() == computer.program->pid(); }));
    }

    // Keys pressed one by one into the focused field; lower-case letters and spaces.
    void type(const QString& text)
    {
        std::vector<DesktopUser::TimedTap> taps;
        for (const QChar character : text)
            taps.push_back({ character.unicode(), std::chrono::milliseconds(8), std::chrono::milliseconds(8) });
        desktop.tapTimed(taps);
    }

    // A click into the field, then the keys.
    void typeInto(Computer& computer, const QString& field, const QString& text)
    {
        const std::optional<QPoint> where = computer.reader->centreOf(field);
        ASSERT_TRUE(where) << field.toStdString() << ":\n" << joined(computer.reader->shownNames());
        desktop.click(where->x(), where->y());
        ASSERT_TRUE(computer.reader->waitForState(field, ATSPI_STATE_FOCUSED)) << field.toStdString();
        type(text);
        ASSERT_TRUE(computer.reader->waitForText(field, text)) << field.toStdString();
    }

    // A click on the sidebar's row of the page (its rows offer a screen reader only a toggle).
    void open(Computer& computer, const QString& page)
    {
        const std::optional<QPoint> row = computer.reader->centreOf(page, ATSPI_ROLE_CHECK_BOX);
        ASSERT_TRUE(row) << page.toStdString() << " on " << computer.name.toStdString() << ":\n"
                         << joined(computer.reader->shownNames());
        desktop.click(row->x(), row->y());
        ASSERT_TRUE(computer.reader->waitForShown(headingOf(page))) << page.toStdString();
    }

    static QString headingOf(const QString& page)
    {
        static const QMap<QString, QString> headings {
            { QStringLiteral("Account"), QStringLiteral("Your Cantomelle account") },
            { QStringLiteral("Dictionary"), QStringLiteral("Your words, understood.") },
            { QStringLiteral("Snippets"), QStringLiteral("Say less. Write more.") },
            { QStringLiteral("Style"), QStringLiteral("Shape the finished text") },
        };
        return headings.value(page);
    }

    // The email link, opened from the mail as the desktop opens it: by the installed program,
    // which hands it to the one running on that home.
    void signIn(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Account")));
        // The page's one text field; it has a placeholder but no spoken name.
        ASSERT_TRUE(computer.reader->fill(QString(), QString::fromStdString(kEmail)))
            << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Send sign-in link")));
        ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("Send another link")));
        AppProcess link(computer.home,
            { QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(auth.linkCode(kEmail)) });
        ASSERT_TRUE(link.start());
        ASSERT_TRUE(link.waitForExit(ScreenReader::patience));
        ASSERT_TRUE(link.exitedCleanly()) << link.exitDescription().toStdString();
        ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("Sync across devices")))
            << joined(computer.reader->shownNames());
    }

    // "Sync now" on the Account page's Sync screen.
    void syncNow(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Account")));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Sync across devices")));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Sync now"))) << joined(computer.reader->shownNames());
    }

    // Both computers started and signed in, A first.
    void signInBoth()
    {
        ASSERT_NO_FATAL_FAILURE(launch(a));
        ASSERT_NO_FATAL_FAILURE(launch(b));
        ASSERT_NO_FATAL_FAILURE(signIn(a));
        ASSERT_NO_FATAL_FAILURE(signIn(b));
    }

    void addWord(Computer& computer, const QString& spoken, const QString& written)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Dictionary")));
        ASSERT_NO_FATAL_FAILURE(typeInto(computer, QStringLiteral("Spoken phrase"), spoken));
        ASSERT_NO_FATAL_FAILURE(typeInto(computer, QStringLiteral("Preferred spelling"), written));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Add word")));
        ASSERT_TRUE(computer.reader->waitForShown(written));
    }

    void addSnippet(Computer& computer, const QString& trigger, const QString& expansion)
    {
        ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Snippets")));
        ASSERT_NO_FATAL_FAILURE(typeInto(computer, QStringLiteral("Trigger phrase"), trigger));
        ASSERT_NO_FATAL_FAILURE(typeInto(computer, QStringLiteral("Expansion"), expansion));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Add snippet")));
        ASSERT_TRUE(computer.reader->waitForShown(trigger));
    }

    // Until the account's records on the server hold `value` as an active item, or with
    // `deleted` as a deleted one.
    bool serverHolds(const SyncValue& value, bool deleted = false)
    {
        return processEventsUntil(
            [&] {
                const SyncServerModel model = syncServer.model();
                for (const auto& [id, record] : model.records())
                    if ((deleted ? record.isDeleted() : record.isActive()) && *record.value() == value)
                        return true;
                return false;
            },
            ScreenReader::patience);
    }

    // The style in the computer's writing preferences, as its program stored them.
    static std::optional<WritingPreferenceStyle> storedStyle(const Computer& computer)
    {
        const UserDefaults defaults(computer.home.defaultsFile());
        const WritingPreferenceLocation location { computer.home.home() + QStringLiteral("/.local/share"),
            BundleInfo::bundleIdentifier() };
        try {
            return WritingPreferenceStore::standard(defaults, location).load().style;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The computer's window as it shows now, when the run asks for screenshots.
    void shoot(Computer& computer, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        const std::optional<xcb_window_t> window = workspaceOf(computer);
        ASSERT_TRUE(window);
        runUntilIdle();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(*window);
        ASSERT_TRUE(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

    DesktopUser desktop;
    LoopbackAuth auth { backend };
    SyncLoopbackServer syncServer { backend, LoopbackAuth::accountOf(kEmail), kKey };
    Computer a { QStringLiteral("A") };
    Computer b { QStringLiteral("B") };

private:
    QTemporaryDir m_files;
    QString m_certificate;
};

TEST_F(TwoComputersEndToEnd, AWordASnippetAndTheEmailStyleChosenOnOneComputerReachTheOtherAtItsPass)
{
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    const QString spoken = QStringLiteral("kwill on");
    const QString written = QStringLiteral("quillonar");
    const QString trigger = QStringLiteral("warm close");
    const QString expansion = QStringLiteral("kind regards from the quill team");
    ASSERT_NO_FATAL_FAILURE(bringForward(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    shoot(b, QStringLiteral("two-computers-b-dictionary-before"));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Style")));
    ASSERT_TRUE(b.reader->waitForDescription(QStringLiteral("Email"), QStringLiteral("Not selected"), ATSPI_ROLE_PUSH_BUTTON));
    shoot(b, QStringLiteral("two-computers-b-style-before"));

    ASSERT_NO_FATAL_FAILURE(addWord(a, spoken, written));
    ASSERT_NO_FATAL_FAILURE(addSnippet(a, trigger, expansion));
    ASSERT_NO_FATAL_FAILURE(open(a, QStringLiteral("Style")));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Email"), ATSPI_ROLE_PUSH_BUTTON));
    ASSERT_TRUE(a.reader->waitForDescription(QStringLiteral("Email"), QStringLiteral("Selected"), ATSPI_ROLE_PUSH_BUTTON));
    ASSERT_NO_FATAL_FAILURE(syncNow(a));
    EXPECT_TRUE(serverHolds(SyncValue(SyncValue::Vocabulary { spoken, written })));
    EXPECT_TRUE(serverHolds(SyncValue(SyncValue::Snippet { trigger, expansion })));
    EXPECT_TRUE(serverHolds(SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email })));

    ASSERT_NO_FATAL_FAILURE(syncNow(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    EXPECT_TRUE(b.reader->waitForShown(written)) << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("two-computers-b-dictionary-after"));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Snippets")));
    EXPECT_TRUE(b.reader->waitForShown(trigger)) << joined(b.reader->shownNames());
    // B's style follows A's; whether B picks the style from the app stays B's own choice, so
    // its page keeps Automatic selected while the style underneath becomes Email.
    EXPECT_TRUE(processEventsUntil([&] { return storedStyle(b) == WritingPreferenceStyle::email; }, ScreenReader::patience));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Style")));
    EXPECT_TRUE(b.reader->waitForDescription(QStringLiteral("Automatic"), QStringLiteral("Selected"), ATSPI_ROLE_PUSH_BUTTON));
    shoot(b, QStringLiteral("two-computers-b-style-after"));
}

// From the account's list of synced items, not the Dictionary page: the request goes to the
// server, and the other computer drops its copy at its next pass.
TEST_F(TwoComputersEndToEnd, AWordDeletedEverywhereFromOneComputerLeavesTheOtherAtItsPass)
{
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    const QString spoken = QStringLiteral("ostran der");
    const QString written = QStringLiteral("ostrander");
    ASSERT_NO_FATAL_FAILURE(addWord(a, spoken, written));
    const SyncValue word(SyncValue::Vocabulary { spoken, written });
    ASSERT_NO_FATAL_FAILURE(syncNow(a));
    ASSERT_TRUE(serverHolds(word));
    ASSERT_NO_FATAL_FAILURE(syncNow(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    ASSERT_TRUE(b.reader->waitForShown(written)) << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("two-computers-b-dictionary-before-deletion"));

    ASSERT_NO_FATAL_FAILURE(bringForward(a));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Synced items & Recently Deleted"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->pressNamedWith(written, ATSPI_ROLE_PUSH_BUTTON)) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->press(QStringLiteral("Delete…"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->press(QStringLiteral("Delete from all devices"))) << joined(a.reader->shownNames());
    EXPECT_TRUE(serverHolds(word, true));
    shoot(a, QStringLiteral("two-computers-a-deleted-everywhere"));

    ASSERT_NO_FATAL_FAILURE(syncNow(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    EXPECT_TRUE(b.reader->waitUntilGone(written)) << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("two-computers-b-dictionary-after-deletion"));
}

} // namespace
