/*
 * Drives two running copies of the program, each with its own home, against one loopback backend.
 * Input goes through the desktop as clicks and key taps, and results are read back from the
 * accessibility tree, the server's model or the stored preferences. signInBoth launches and signs
 * in both copies, after which other helpers can add words or snippets and sync them. The copies
 * share one pointer and one keyboard focus, so a copy has to be in front before it is clicked or
 * typed into. Fatal assertions leave just the helper they stand in, so callers wrap helpers in
 * ASSERT_NO_FATAL_FAILURE.
 */
#include "TwoComputers.h"

#include "personalize/WritingPreferenceStore.h"
#include "runtime/BundleInfo.h"
#include "runtime/ReferenceDate.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

namespace cantomelle::test {

namespace {

// Where a program that no longer answers its screen reader stands: its main thread's stack.
std::string mainThreadStack(qint64 pid)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return "(no gdb to read its stack)";
    QProcess reading;
    reading.setProcessChannelMode(QProcess::MergedChannels);
    reading.start(gdb,
        { QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-ex"),
            QStringLiteral("thread 1"), QStringLiteral("-ex"), QStringLiteral("bt 40") });
    // After a minute gdb is killed and waited for, since a QProcess must not be destroyed while
    // its program runs. Whatever it printed by then is still used.
    if (!reading.waitForFinished(60000)) {
        reading.kill();
        reading.waitForFinished();
    }
    QStringList frames;
    for (const QString& line : QString::fromLocal8Bit(reading.readAll()).split(u'\n'))
        if (line.startsWith(u'#'))
            frames.append(line);
    return frames.isEmpty() ? "(its stack could not be read)" : joined(frames);
}

} // namespace

void TwoComputersEndToEnd::SetUp()
{
    // The environment checks come before the base SetUp, so a skip here costs no further
    // preparation. A non-empty variable holds the reason, which goes into the message.
    if (const QByteArray why = qgetenv("CANTOMELLE_X11_UNAVAILABLE"); !why.isEmpty())
        CANTOMELLE_SKIP_WHEN_MISSING("no X server could be started here: " + why.toStdString());
    if (qgetenv("DISPLAY").isEmpty())
        CANTOMELLE_SKIP_WHEN_MISSING("no X server: run through scripts/x11-session");
    if (const QByteArray why = qgetenv("CANTOMELLE_SECRETS_UNAVAILABLE"); !why.isEmpty())
        CANTOMELLE_SKIP_WHEN_MISSING("no private keyring: " + why.toStdString());
    LoopbackTest::SetUp();
    // A skip inside the base SetUp returns from that function alone, so it has to be looked for
    // here.
    if (IsSkipped())
        return;
    // The programs judge the backend's tokens by the computer's own clock.
    clock.setDate(double(QDateTime::currentMSecsSinceEpoch()) / 1000 - ReferenceDate::secondsFrom1970);
    ASSERT_TRUE(desktop.isValid());
    QFile pem(m_files.filePath(QStringLiteral("loopback.pem")));
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.write(backend.certificate().toPem());
    // The path is kept, not the certificate: launch hands it to each program. The file is complete
    // once pem goes out of scope at the end of SetUp.
    m_certificate = pem.fileName();
}

void TwoComputersEndToEnd::TearDown()
{
    if (HasFailure())
        for (const Computer* computer : { &a, &b }) {
            if (!computer->program)
                continue;
            const QStringList lines = computer->program->lines();
            const bool running = computer->program->running();
            // Nothing shown on either program points at the accessibility bus, not at one of them.
            const qsizetype shown = computer->reader ? computer->reader->shownNames().size() : 0;
            // Added as a further failure so the details land in the test's output. Of 200 log
            // lines, mid starts at 140 and keeps the last 60; with 20 lines the start would be
            // -40, and max lifts it to 0.
            ADD_FAILURE() << computer->name.toStdString() << " shows " << shown << " elements and "
                          << (running ? "still runs; its main thread:\n" + mainThreadStack(computer->program->pid())
                                      : computer->program->exitDescription().toStdString())
                          << "\nits last lines:\n"
                          << joined(lines.mid(std::max<qsizetype>(0, lines.size() - 60)));
        }
    LoopbackTest::TearDown();
}

void TwoComputersEndToEnd::launch(Computer& computer)
{
    ASSERT_TRUE(computer.home.isValid());
    computer.home.putOffSetup();
    computer.program = std::make_unique<AppProcess>(QStringLiteral(CANTOMELLE_LOOPBACK_PROGRAM), computer.home,
        QStringList { backend.url(QString()).toString(), m_certificate });
    ASSERT_TRUE(computer.program->start());
    ASSERT_TRUE(computer.program->waitUntilReady(ScreenReader::patience)) << joined(computer.program->lines());
    computer.reader = std::make_unique<ScreenReader>(computer.program->pid());
}

std::optional<xcb_window_t> TwoComputersEndToEnd::workspaceOf(const Computer& computer)
{
    // Picks by size, so an open sheet is not taken for the workspace as long as it is the smaller
    // window.
    return desktop.largestWindowOf(computer.program->pid());
}

void TwoComputersEndToEnd::bringForward(Computer& computer)
{
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(processEventsUntil([&] { return (window = workspaceOf(computer)).has_value(); }, ScreenReader::patience))
        << computer.name.toStdString() << " shows no window";
    desktop.raise(*window);
    desktop.focus(*window);
    // Keys go to the window that holds focus, so nothing may be typed until the focus has really
    // arrived.
    ASSERT_TRUE(processEventsUntil([&] { return desktop.frontmostPid() == computer.program->pid(); }));
}

void TwoComputersEndToEnd::type(const QString& text)
{
    std::vector<DesktopUser::TimedTap> taps;
    // Each UTF-16 unit is sent as an X key symbol. The two numberings agree for printable Latin-1,
    // such as 0x61 for a, so keep the text within that range. A character takes 8 ms of pause and
    // 8 ms of hold, so ten take 160 ms.
    for (const QChar character : text)
        taps.push_back({ character.unicode(), std::chrono::milliseconds(8), std::chrono::milliseconds(8) });
    desktop.tapTimed(taps);
}

void TwoComputersEndToEnd::typeInto(Computer& computer, const QString& field, const QString& text)
{
    const std::optional<QPoint> where = computer.reader->centreOf(field);
    ASSERT_TRUE(where) << field.toStdString() << ":\n" << joined(computer.reader->shownNames());
    desktop.click(where->x(), where->y());
    // The click is handled by the other process later; typing before the field has focus would
    // send the first letters elsewhere.
    ASSERT_TRUE(computer.reader->waitForState(field, ATSPI_STATE_FOCUSED)) << field.toStdString();
    type(text);
    ASSERT_TRUE(computer.reader->waitForText(field, text)) << field.toStdString();
}

void TwoComputersEndToEnd::open(Computer& computer, const QString& page)
{
    ASSERT_NO_FATAL_FAILURE(clickRowUntil(computer, page, [&] {
        return computer.reader->waitForShown(headingOf(page), ATSPI_ROLE_INVALID, 0);
    }));
}

void TwoComputersEndToEnd::clickRowUntil(Computer& computer, const QString& page, const std::function<bool()>& shown)
{
    // One try looks for the row for up to 2 seconds, clicks it and gives the page 5 seconds to
    // show. A click that was lost is made again until patience runs out, so the row must bear
    // being clicked twice.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const std::optional<QPoint> row = computer.reader->centreOf(page, ATSPI_ROLE_CHECK_BOX, 2000);
            if (!row)
                return false;
            desktop.click(row->x(), row->y());
            return processEventsUntil(shown, 5000);
        },
        ScreenReader::patience))
        << page.toStdString() << " on " << computer.name.toStdString() << ":\n"
        << joined(computer.reader->shownNames());
}

QString TwoComputersEndToEnd::headingOf(const QString& page)
{
    static const QMap<QString, QString> headings {
        { QStringLiteral("Account"), QStringLiteral("Your Cantomelle account") },
        { QStringLiteral("Dictionary"), QStringLiteral("Your words, understood.") },
        { QStringLiteral("Snippets"), QStringLiteral("Say less. Write more.") },
        { QStringLiteral("Style"), QStringLiteral("Shape the finished text") },
    };
    // A page that is not in the table gives an empty heading, so add it there before calling open
    // with it.
    return headings.value(page);
}

void TwoComputersEndToEnd::signIn(Computer& computer)
{
    ASSERT_NO_FATAL_FAILURE(bringForward(computer));
    ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Account")));
    // The page's one text field; it has a placeholder but no spoken name.
    ASSERT_TRUE(computer.reader->fill(QString(), QString::fromStdString(email)))
        << joined(computer.reader->shownNames());
    ASSERT_TRUE(computer.reader->press(QStringLiteral("Send sign-in link")));
    ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("Send another link")));
    // A second process with the same home brings the link, then must end by itself with a clean
    // status; the program already running is the one that shows the signed-in page.
    AppProcess link(computer.home,
        { QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(auth.linkCode(email)) });
    ASSERT_TRUE(link.start());
    ASSERT_TRUE(link.waitForExit(ScreenReader::patience));
    ASSERT_TRUE(link.exitedCleanly()) << link.exitDescription().toStdString();
    ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("Sync across devices")))
        << joined(computer.reader->shownNames());
}

void TwoComputersEndToEnd::syncNow(Computer& computer)
{
    ASSERT_NO_FATAL_FAILURE(bringForward(computer));
    ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Account")));
    ASSERT_NO_FATAL_FAILURE(enterSyncScreen(computer, QStringLiteral("Sync now")));
    // Returns once the button is pressed, not when the sync is done; callers have to wait for its
    // effect.
    ASSERT_TRUE(computer.reader->press(QStringLiteral("Sync now"))) << joined(computer.reader->shownNames());
}

void TwoComputersEndToEnd::signInBoth()
{
    ASSERT_NO_FATAL_FAILURE(launch(a));
    ASSERT_NO_FATAL_FAILURE(launch(b));
    ASSERT_NO_FATAL_FAILURE(signIn(a));
    ASSERT_NO_FATAL_FAILURE(signIn(b));
}

void TwoComputersEndToEnd::addWord(Computer& computer, const QString& spoken, const QString& written)
{
    ASSERT_NO_FATAL_FAILURE(bringForward(computer));
    ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Dictionary")));
    ASSERT_NO_FATAL_FAILURE(typeInto(computer, QStringLiteral("Spoken phrase"), spoken));
    ASSERT_NO_FATAL_FAILURE(typeInto(computer, QStringLiteral("Preferred spelling"), written));
    ASSERT_TRUE(computer.reader->press(QStringLiteral("Add word")));
    ASSERT_TRUE(computer.reader->waitForShown(written));
}

void TwoComputersEndToEnd::addSnippet(Computer& computer, const QString& trigger, const QString& expansion)
{
    // Unlike addWord this does not bring the copy forward, so the caller must have done it.
    ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Snippets")));
    ASSERT_NO_FATAL_FAILURE(typeInto(computer, QStringLiteral("Trigger phrase"), trigger));
    ASSERT_NO_FATAL_FAILURE(typeInto(computer, QStringLiteral("Expansion"), expansion));
    ASSERT_TRUE(computer.reader->press(QStringLiteral("Add snippet")));
    ASSERT_TRUE(computer.reader->waitForShown(trigger));
}

bool TwoComputersEndToEnd::serverHolds(const SyncValue& value, bool deleted)
{
    return processEventsUntil(
        [&] {
            // The model is fetched anew on each try, so changes that arrived in between are seen.
            // With deleted set, just deleted records count, and a live one of the same value does
            // not match.
            const SyncServerModel model = syncServer.model();
            for (const auto& [id, record] : model.records())
                if ((deleted ? record.isDeleted() : record.isActive()) && *record.value() == value)
                    return true;
            return false;
        },
        ScreenReader::patience);
}

std::optional<WritingPreferenceStyle> TwoComputersEndToEnd::storedStyle(const Computer& computer)
{
    const UserDefaults defaults(computer.home.defaultsFile());
    const WritingPreferenceLocation location { computer.home.home() + QStringLiteral("/.local/share"),
        BundleInfo::bundleIdentifier() };
    // A load that throws reads as no style, so a caller can ask again instead of failing.
    try {
        return WritingPreferenceStore::standard(defaults, location).load().style;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TwoComputersEndToEnd::shoot(Computer& computer, const QString& name)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // grabWindow copies what the screen shows, so a window lying over this one would be in the
    // picture.
    ASSERT_NO_FATAL_FAILURE(bringForward(computer));
    const std::optional<xcb_window_t> window = workspaceOf(computer);
    ASSERT_TRUE(window);
    runUntilIdle();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(*window);
    ASSERT_TRUE(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void TwoComputersEndToEnd::shootSheet(Computer& computer, const QString& name, const QString& title)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    std::optional<xcb_window_t> window;
    // bringForward is left out here: it raises the largest window, which could cover the sheet. An
    // empty title takes the program's topmost window at once; a given one is waited for, and the
    // check below catches both ways of finding none.
    if (title.isEmpty())
        window = desktop.topWindowOf(computer.program->pid());
    else
        processEventsUntil(
            [&] { return (window = desktop.shownWindowTitled(computer.program->pid(), title)).has_value(); },
            ScreenReader::patience);
    ASSERT_TRUE(window) << name.toStdString() << ": no sheet " << title.toStdString() << " on "
                        << computer.name.toStdString();
    runUntilIdle();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(*window);
    ASSERT_TRUE(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void TwoComputersEndToEnd::openSync(Computer& computer)
{
    ASSERT_NO_FATAL_FAILURE(bringForward(computer));
    if (computer.reader->waitForShown(QStringLiteral("Dictation history"), ATSPI_ROLE_INVALID, 0))
        return;
    ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Account")));
    ASSERT_NO_FATAL_FAILURE(enterSyncScreen(computer, QStringLiteral("Dictation history")));
}

void TwoComputersEndToEnd::enterSyncScreen(Computer& computer, const QString& shownThere)
{
    const QString entry = QStringLiteral("Sync across devices");
    ASSERT_TRUE(processEventsUntil(
        [&] {
            // Looked for before pressing, so an open screen is left as it is. The result of the
            // press is not read, as a miss is simply tried again on the next round.
            if (computer.reader->waitForShown(shownThere, ATSPI_ROLE_INVALID, 0))
                return true;
            computer.reader->press(entry, ATSPI_ROLE_INVALID, 2000);
            return computer.reader->waitForShown(shownThere, ATSPI_ROLE_INVALID, 5000);
        },
        ScreenReader::patience))
        << shownThere.toStdString() << ":\n" << joined(computer.reader->shownNames());
}

} // namespace cantomelle::test
