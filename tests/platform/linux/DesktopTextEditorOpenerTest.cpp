// Which editor the try-it page goes to, with the desktop's programs faked.
#include "platform/linux/DesktopTextEditorOpener.h"
#include "platform/linux/DesktopEntry.h"

#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using Command = DesktopTextEditorOpener::Command;
using Outcome = TextEditorOpening::Outcome;

// The plain case: a graphical program in the TextEditor category that also lists text/plain.
const QByteArray mousepad = "[Desktop Entry]\nType=Application\nName=Mousepad\nExec=mousepad %U\n"
                            "Categories=GTK;Utility;TextEditor;\nMimeType=text/plain;\n";
// Has no MimeType line, yet must still be found through its category. The cases expect the
// untranslated Name, FeatherPad.
const QByteArray featherpad = "[Desktop Entry]\nType=Application\nName=FeatherPad\nName[de]=FederPad\n"
                              "Exec=featherpad %U\nCategories=Qt;Utility;TextEditor;\n";
// Claims text/plain but is no TextEditor, so it must be passed over even when it is the default.
const QByteArray firefox = "[Desktop Entry]\nType=Application\nName=Firefox ESR\nExec=firefox-esr %u\n"
                           "Categories=Network;WebBrowser;\nMimeType=text/plain;text/html;\n";
const QByteArray viewer = "[Desktop Entry]\nType=Application\nName=Document Viewer\nExec=viewer %U\n"
                          "Categories=Office;Viewer;\n";
// A TextEditor that needs a terminal; the "nothing installed" case expects it not to count.
const QByteArray vim = "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\nTerminal=true\n"
                       "Categories=Utility;TextEditor;\n";

// Fakes the two programs the opener runs, xdg-mime and gio, and points it at a temporary
// applications folder. A test installs desktop files, sets plainTextDefault and failingLaunches,
// calls open(), then reads the recorded commands through launched().
class DesktopTextEditorOpenerTest : public testing::Test {
protected:
    // Each case has a folder of its own.
    void useFolder(const QString& name)
    {
        // Must run before install() and open(), as both take the folder from this member.
        applications = folder.file(name);
        QDir().mkpath(applications);
    }
    QString file(const QString& id) const { return applications + QLatin1Char('/') + id; }
    void install(const QString& id, const QByteArray& text)
    {
        // An id may hold a subfolder, as kde4/featherpad.desktop does, which has to exist before
        // the file can be opened.
        QDir().mkpath(QFileInfo(file(id)).path());
        QFile written(file(id));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(text);
    }

    DesktopTextEditorOpener opener()
    {
        // The callback captures the fixture, so it reads the default and the failing launches at
        // the time a command runs, while the folder is fixed when the opener is built.
        return DesktopTextEditorOpener(
            [this](const Command& command) {
                commands.push_back(command);
                // Stays true once a single command has run on the main thread.
                ranOnMain = ranOnMain || QThread::currentThread() == QCoreApplication::instance()->thread();
                // With no default the answer is exit code 1 and a bare newline; otherwise code 0
                // and the id followed by a newline, which the opener has to strip to find the
                // file.
                if (command.program == QLatin1String("xdg-mime"))
                    return DesktopTextEditorOpener::CommandResult { true, plainTextDefault.isEmpty() ? 1 : 0,
                        plainTextDefault.toUtf8() + '\n' };
                // The second argument of a launch is the desktop file's full path, the form
                // failingLaunches must use too.
                const bool starts = !failingLaunches.contains(command.arguments.value(1));
                return DesktopTextEditorOpener::CommandResult { true, starts ? 0 : 1, {} };
            },
            { applications });
    }
    // Builds a new opener for each call, so a folder chosen just before is the one searched.
    TextEditorOpening open() { return opener().openNow(document); }
    // The desktop files handed to `gio launch`, in order.
    QStringList launched() const
    {
        QStringList files;
        for (const Command& command : commands) {
            if (command.program != QLatin1String("gio"))
                continue;
            // The shape of each launch is checked while collecting: the verb, the desktop file,
            // then the document as one unsplit argument.
            EXPECT_EQ(command.arguments.size(), 3);
            EXPECT_EQ(command.arguments.value(0), QStringLiteral("launch"));
            EXPECT_EQ(command.arguments.value(2), document);
            EXPECT_FALSE(command.readsOutput);
            // Made relative again, so results compare directly with the ids given to install().
            files.push_back(QDir(applications).relativeFilePath(command.arguments.value(1)));
        }
        return files;
    }

    // Must stay declared before applications, whose initial value is this folder's path; members
    // are initialised in order of declaration.
    test::TemporaryFolder folder;
    QString applications = folder.path();
    // What `xdg-mime query default text/plain` answers; empty: it knows none and fails.
    QString plainTextDefault;
    QStringList failingLaunches;
    // Spaces and a shell's quoting stay one argument.
    const QString document = QStringLiteral("/run/user/1000/Cantomelle/Try Cantomelle's \"page\" $(x).txt");
    std::vector<Command> commands;
    bool ranOnMain = false;
};

TEST_F(DesktopTextEditorOpenerTest, TheChoiceFollowsTheDefaultUnlessItShowsThePageReadOnly)
{
    // One desktop setup: the default, the files installed as id and text, and then the launches
    // and the result expected.
    struct Case {
        const char* name;
        QString plainTextDefault;
        std::vector<std::pair<QString, QByteArray>> installed;
        QStringList launched;
        TextEditorOpening opening;
    };
    // In "browser default", xdg-mime names firefox-esr.desktop, which is installed but no editor,
    // so Mousepad is launched instead. A default without a file leads to the same fallback. Where
    // no entry qualifies, the result is noEditor with an empty name and nothing is launched.
    const std::vector<Case> cases {
        { "default editor", QStringLiteral("featherpad.desktop"),
            { { QStringLiteral("org.xfce.mousepad.desktop"), mousepad },
                { QStringLiteral("featherpad.desktop"), featherpad } },
            { QStringLiteral("featherpad.desktop") }, { Outcome::opened, QStringLiteral("FeatherPad") } },
        { "browser default", QStringLiteral("firefox-esr.desktop"),
            { { QStringLiteral("firefox-esr.desktop"), firefox },
                { QStringLiteral("org.xfce.mousepad.desktop"), mousepad } },
            { QStringLiteral("org.xfce.mousepad.desktop") }, { Outcome::opened, QStringLiteral("Mousepad") } },
        { "viewer default", QStringLiteral("viewer.desktop"),
            { { QStringLiteral("viewer.desktop"), viewer }, { QStringLiteral("featherpad.desktop"), featherpad } },
            { QStringLiteral("featherpad.desktop") }, { Outcome::opened, QStringLiteral("FeatherPad") } },
        { "no default", QString(),
            { { QStringLiteral("firefox-esr.desktop"), firefox },
                { QStringLiteral("kde4/featherpad.desktop"), featherpad } },
            { QStringLiteral("kde4/featherpad.desktop") }, { Outcome::opened, QStringLiteral("FeatherPad") } },
        { "a default that is not installed", QStringLiteral("gone.desktop"),
            { { QStringLiteral("org.xfce.mousepad.desktop"), mousepad } },
            { QStringLiteral("org.xfce.mousepad.desktop") }, { Outcome::opened, QStringLiteral("Mousepad") } },
        { "nothing installed", QStringLiteral("firefox-esr.desktop"),
            { { QStringLiteral("firefox-esr.desktop"), firefox }, { QStringLiteral("viewer.desktop"), viewer },
                { QStringLiteral("vim.desktop"), vim } },
            {}, { Outcome::noEditor, {} } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each needs a new folder and an emptied command list, or
        // editors and launches of the case before would count.
        useFolder(QString::fromUtf8(c.name));
        commands.clear();
        plainTextDefault = c.plainTextDefault;
        for (const auto& [id, text] : c.installed)
            install(id, text);
        // Has to come before launched(), which only reads what this call recorded.
        EXPECT_EQ(open(), c.opening);
        EXPECT_EQ(launched(), c.launched);
        // front() on an empty vector is undefined, so the case stops here if no command ran.
        ASSERT_FALSE(commands.empty());
        // The default is asked for before any launch, and this command does read its output.
        EXPECT_EQ(commands.front(),
            (Command { QStringLiteral("xdg-mime"),
                { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain") }, true }));
    }
}

TEST_F(DesktopTextEditorOpenerTest, AnEditorThatDoesNotStartPassesToTheNextAndNoneStartingIsAFailure)
{
    install(QStringLiteral("featherpad.desktop"), featherpad);
    install(QStringLiteral("org.xfce.mousepad.desktop"), mousepad);
    plainTextDefault = QStringLiteral("featherpad.desktop");
    // The default, FeatherPad, now exits with 1, so both launches are recorded and the result
    // names Mousepad, the one that started.
    failingLaunches = { file(QStringLiteral("featherpad.desktop")) };
    EXPECT_EQ(open(), (TextEditorOpening { Outcome::opened, QStringLiteral("Mousepad") }));
    EXPECT_EQ(launched(),
        (QStringList { QStringLiteral("featherpad.desktop"), QStringLiteral("org.xfce.mousepad.desktop") }));

    // Emptied so that the count of two below belongs to the second run alone.
    commands.clear();
    failingLaunches.push_back(file(QStringLiteral("org.xfce.mousepad.desktop")));
    // When no editor starts, the result names the one tried first, here the default.
    EXPECT_EQ(open(), (TextEditorOpening { Outcome::failed, QStringLiteral("FeatherPad") }));
    EXPECT_EQ(launched().size(), 2);
}

TEST_F(DesktopTextEditorOpenerTest, OpeningRunsOffTheMainThreadAndAnswersOnIt)
{
    install(QStringLiteral("featherpad.desktop"), featherpad);
    // Kept in a variable declared before the task, so that it outlives the task working with it.
    DesktopTextEditorOpener editor = opener();
    QCoro::Task<TextEditorOpening> opening = editor.open(document);
    EXPECT_EQ(test::waitFor(opening), (TextEditorOpening { Outcome::opened, QStringLiteral("FeatherPad") }));
    EXPECT_EQ(launched(), QStringList { QStringLiteral("featherpad.desktop") });
    // Read after the task has finished, when no command can still be setting it.
    EXPECT_FALSE(ranOnMain);
}

TEST_F(DesktopTextEditorOpenerTest, HiddenEntriesAndMissingProgramsAreNotInstalledEditors)
{
    // The added line lands in the entry's own group, since the text ends with a newline and has
    // one group. Hidden=true marks an entry as deleted.
    EXPECT_EQ(DesktopEntry::parse(QStringLiteral("a.desktop"), {}, mousepad + "Hidden=true\n"), std::nullopt);
    // TryExec names a program that must exist for the entry to count as installed.
    EXPECT_EQ(DesktopEntry::parse(QStringLiteral("a.desktop"), {}, mousepad + "TryExec=/nonexistent/mousepad\n"),
        std::nullopt);
    // Without a [Desktop Entry] group there is no entry, even though a Type is given.
    EXPECT_EQ(
        DesktopEntry::parse(QStringLiteral("a.desktop"), {}, "[Desktop Action new]\nType=Application\n"), std::nullopt);
    // A later group's keys are not the entry's.
    const std::optional<DesktopEntry> entry = DesktopEntry::parse(
        QStringLiteral("featherpad.desktop"), {}, featherpad + "[Desktop Action Window]\nName=New Window\n");
    ASSERT_TRUE(entry);
    // Reading the action group as well would have turned this into "New Window".
    EXPECT_EQ(entry->name, QStringLiteral("FeatherPad"));
    EXPECT_TRUE(entry->inCategory(QStringLiteral("TextEditor")));
}

} // namespace
} // namespace cantomelle
