/*
 * Checks the pieces around a program's start: what the arguments mean, where links go, how a later
 * launch reaches the running program, and which folders may be used. The hand-over tests first
 * point XDG_RUNTIME_DIR at a temporary folder with a chosen mode, and only then ask
 * InstanceChannel or SingleInstance for anything, because the folder they use follows from both.
 * The environment belongs to the whole process, so changes to it are held in a ScopedEnvironment
 * for the length of a test. The test of the answer runs client and running program on one thread,
 * where both advance only as events are processed.
 */
#include "app/LaunchCommand.h"
#include "app/SingleInstance.h"
#include "app/workspace/WorkspaceWindow.h"
#include "app/UrlRoute.h"
#include "app/UserFolders.h"
#include "runtime/PrivateFolder.h"
#include "shareinbox/InstanceChannel.h"
#include "shareinbox/InstanceClient.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLockFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

TEST(WorkspaceWindowSize, OpensCompactOnlyForExactlyTheCompactArgument)
{
    EXPECT_EQ(WorkspaceWindow::defaultSize({ "cantomelle" }), QSize(1200, 800));
    EXPECT_EQ(WorkspaceWindow::defaultSize({ "cantomelle", "--review-compact" }), QSize(680, 460));
    // The argument must be equal as a whole and in its case: a value added, capitals or a prefix
    // all leave the normal size.
    EXPECT_EQ(WorkspaceWindow::defaultSize({ "cantomelle", "--review-compact=1" }), QSize(1200, 800));
    EXPECT_EQ(WorkspaceWindow::defaultSize({ "cantomelle", "--Review-Compact" }), QSize(1200, 800));
    EXPECT_EQ(WorkspaceWindow::defaultSize({ "cantomelle", "x--review-compact" }), QSize(1200, 800));
}

TEST(LaunchCommandTest, TheDesktopsShortcutCommandsAndNothingElse)
{
    const auto command = [](QStringList arguments) { return launchCommandIn(arguments); };
    EXPECT_EQ(command({}), TrayAction::none);
    // A link is no command; it is for UrlRoute to find among the same arguments.
    EXPECT_EQ(command({ QStringLiteral("cantomelle://open") }), TrayAction::none);
    EXPECT_EQ(command({ QStringLiteral("--toggle-dictation") }), TrayAction::toggleDictation);
    EXPECT_EQ(command({ QStringLiteral("--cancel-dictation") }), TrayAction::cancelDictation);
    // Never starts a recording it was also told to cancel.
    EXPECT_EQ(command({ QStringLiteral("--toggle-dictation"), QStringLiteral("--cancel-dictation") }),
        TrayAction::cancelDictation);
}

TEST(UrlRouteTest, HooksSeeALinkBeforeTheHandler)
{
    UrlRoute route;
    QStringList seen;
    const QUrl signIn(QStringLiteral("cantomelle://auth/callback#token"));
    const QUrl import(QStringLiteral("cantomelle://import?item=A"));
    // With neither a hook nor a handler, nobody takes the link and `open` says so.
    EXPECT_FALSE(route.open(import));

    // Returning true consumes the link. The "auth" link therefore stops here, while "import" is
    // seen by the hook and then by the handler, which gives the three entries below.
    route.addHook([&](const QUrl& url) {
        seen << QStringLiteral("hook:") + url.host();
        return url.host() == QStringLiteral("auth");
    });
    route.setHandler([&](const QUrl& url) { seen << QStringLiteral("handler:") + url.host(); });
    EXPECT_TRUE(route.open(signIn));
    EXPECT_TRUE(route.open(import));
    EXPECT_EQ(seen, QStringList({ "hook:auth", "hook:import", "handler:import" }));
}

TEST(UrlRouteTest, OnlyOurLinksAmongTheArgumentsAreLinks)
{
    // Only the first of these that carries the program's own scheme is taken. The bare path is no
    // link here; `withFileUrls` has to turn it into a URL first.
    const auto links = UrlRoute::linksIn(
        { "--review-compact", "cantomelle://import?item=A", "https://example.com", "/home/me/file", "mailto:me@example.com" });
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links.front().host(), QStringLiteral("import"));
}

TEST(UrlRouteTest, AFileManagersFileUrlIsALinkToOpen)
{
    // The second URL names a host, so it is no local file and is left out. The %20 of the first
    // comes back as a space.
    const auto links = UrlRoute::linksIn({ "file:///home/me/Team%20sync.m4a", "file://server/share/a.m4a" });
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links.front().toLocalFile(), QStringLiteral("/home/me/Team sync.m4a"));
}

TEST(UrlRouteTest, EveryPathAmongTheArgumentsIsGivenAsItsUrl)
{
    TemporaryFolder folder;
    const QString recording = folder.file(QStringLiteral("Team sync.m4a"));
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString relative = QDir::current().relativeFilePath(recording);
    const QString absent = folder.file(QStringLiteral("absent.m4a"));
    // Named like a recording but leading to a device. It is converted all the same, as are the
    // absent file and the folder: this step does not judge what a path leads to.
    const QString device = folder.file(QStringLiteral("zero.m4a"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QStringList given = UrlRoute::withFileUrls(
        { relative, "--review-compact", absent, device, folder.path(), "cantomelle://import?item=A" });
    const auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); };
    // The order is kept, the relative path becomes absolute, and the option and the program's own
    // link pass through unchanged.
    EXPECT_EQ(given,
        QStringList({ url(recording), "--review-compact", url(absent), url(device), url(folder.path()),
            "cantomelle://import?item=A" }));
    const auto links = UrlRoute::linksIn(given);
    // Six arguments less the option: four file URLs and the import link.
    ASSERT_EQ(links.size(), 5u) << "each is opened, or said why not";
    EXPECT_EQ(links.front().toLocalFile(), recording);
}

TEST(InstanceHandOverTest, ArgumentsSurviveTheHandOverEncoding)
{
    // A character outside ASCII, an empty argument and one with a space: each must come back as
    // one argument, the empty one included.
    const QStringList arguments { "cantomelle://import?item=Ä", "", "--review-compact", "two words" };
    EXPECT_EQ(InstanceChannel::decode(InstanceChannel::encode(arguments)), arguments);
    // No arguments is a valid message that decodes to an empty list, which is different from a
    // refusal.
    EXPECT_EQ(InstanceChannel::decode(InstanceChannel::encode({})), QStringList());
}

TEST(InstanceHandOverTest, RefusesMalformedAndOversizedMessages)
{
    QByteArray valid = InstanceChannel::encode({ "a", "b" });
    // One byte too few, and below one too many: a message has to fit its length exactly.
    EXPECT_FALSE(InstanceChannel::decode(valid.left(valid.size() - 1)));
    EXPECT_FALSE(InstanceChannel::decode(valid + "x"));
    // The size is given because a plain literal would end at its first zero byte.
    EXPECT_FALSE(InstanceChannel::decode(QByteArray("\0\0", 2)));
    QByteArray unterminated = InstanceChannel::encode({ "a" });
    unterminated.chop(1);
    // The fourth byte of the four-byte head is set to 1, the number of bytes left after the head.
    // The head then agrees with the body, and the missing end byte is what gets refused.
    unterminated[3] = char(1);
    EXPECT_FALSE(InstanceChannel::decode(unterminated));
    // Keeps the head of a one-letter message and replaces the body with one of the same length:
    // 0xff, which never occurs in UTF-8, and the closing zero.
    const QByteArray badUtf8 = InstanceChannel::encode({ "x" }).left(4) + QByteArray("\xff\0", 2);
    EXPECT_FALSE(InstanceChannel::decode(badUtf8));
    // The letters alone fill the limit, so whatever the encoding adds goes beyond it.
    const QByteArray huge = InstanceChannel::encode({ QString(InstanceChannel::maxMessageBytes, QLatin1Char('a')) });
    EXPECT_FALSE(InstanceChannel::decode(huge));
}

TEST(InstanceHandOverTest, KeepsItsFilesInAPrivateRuntimeFolder)
{
    TemporaryFolder runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const ScopedEnvironment environment("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(InstanceChannel::folder(), runtime.file(QStringLiteral("cantomelle")));
    EXPECT_EQ(modeOf(runtime.file(QStringLiteral("cantomelle"))), mode_t(0700));
}

TEST(InstanceHandOverTest, ARuntimeFolderOthersCanReachIsNotUsed)
{
    TemporaryFolder runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0777);
    TemporaryFolder cache;
    const ScopedEnvironment environment("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const ScopedEnvironment cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    // Falls back to the cache folder, under another name, and the next line checks that nothing
    // was left in the refused one.
    EXPECT_EQ(InstanceChannel::folder(), cache.file(QStringLiteral("Cantomelle/instance")));
    EXPECT_FALSE(QFileInfo::exists(runtime.file(QStringLiteral("cantomelle"))));
}

TEST(InstanceHandOverTest, TakesOverTheLockOfAProgramThatWasKilled)
{
    TemporaryFolder runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const ScopedEnvironment environment("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Yields a process id that no longer runs: the child ends at once through `_exit`, without the
    // exit handlers it shares with the test, and is then reaped, since an unreaped child would
    // still count as existing.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(PrivateFolder::ensure(runtime.file(QStringLiteral("cantomelle"))));
    QFile lock(runtime.file(QStringLiteral("cantomelle/instance.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lines QLockFile writes: process id, program name, host name. The host must be this one,
    // because a process id can only be checked on its own machine.
    lock.write(QByteArray::number(child) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
        + QHostInfo::localHostName().toUtf8() + '\n');
    lock.close();

    SingleInstance instance;
    EXPECT_EQ(instance.claim({}), SingleInstance::Claim::first) << instance.failure().toStdString();
    EXPECT_TRUE(QFileInfo::exists(runtime.file(QStringLiteral("cantomelle/instance.socket"))));
}

TEST(InstanceHandOverTest, ALaunchIsAnsweredOnlyOnceTheRunningProgramActedOnIt)
{
    TemporaryFolder runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const ScopedEnvironment environment("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SingleInstance instance;
    ASSERT_EQ(instance.claim({}), SingleInstance::Claim::first) << instance.failure().toStdString();

    using namespace std::chrono_literals;
    InstanceClient client(InstanceChannel::socketPath(*InstanceChannel::folder()), { 50ms, 5s, 5s });
    // Empty until the client has finished, so it tells "no answer yet" from a refusal.
    std::optional<bool> answered;
    QObject::connect(&client, &InstanceClient::finished, [&](bool acknowledged) { answered = acknowledged; });
    bool answeredWhileActing = false;
    QStringList received;
    // Acting on a link may run the event loop (a dialog): the answer still waits for its end.
    QObject::connect(&instance, &SingleInstance::launched, [&](const QStringList& arguments) {
        received = arguments;
        // Gives an early answer up to 200 turns of the event loop to arrive while the launch is
        // still being handled. If one comes, the loop stops and the flag below records it.
        for (int turn = 0; turn < 200 && !answered; ++turn)
            QCoreApplication::processEvents();
        answeredWhileActing = answered.has_value();
    });
    client.send({ QStringLiteral("cantomelle://import?item=6B29FC40-CA47-1067-B31D-00DD010662DA") });
    ASSERT_TRUE(processEventsUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(answered, true);
    EXPECT_FALSE(answeredWhileActing);
    EXPECT_EQ(received, QStringList { QStringLiteral("cantomelle://import?item=6B29FC40-CA47-1067-B31D-00DD010662DA") });
}

TEST(UserFoldersTest, APrivateFolderIsMadeOnceAndNeverThroughALink)
{
    TemporaryFolder folder;
    // The parents `a` and `b` do not exist yet either. The second call below accepts the folder
    // the first one made.
    const QString made = folder.file(QStringLiteral("a/b/private"));
    EXPECT_TRUE(PrivateFolder::ensure(made));
    EXPECT_EQ(modeOf(made), mode_t(0700));
    EXPECT_TRUE(PrivateFolder::ensure(made));

    ASSERT_TRUE(QFile::link(made, folder.file(QStringLiteral("link"))));
    // The link leads to a folder that was accepted under its own path, so being a link is the only
    // reason for the refusal.
    EXPECT_FALSE(PrivateFolder::ensure(folder.file(QStringLiteral("link"))));
    QDir().mkpath(folder.file(QStringLiteral("open")));
    ::chmod(QFile::encodeName(folder.file(QStringLiteral("open"))).constData(), 0755);
    // A folder that already exists with mode 0755 is refused, since others can read it.
    EXPECT_FALSE(PrivateFolder::ensure(folder.file(QStringLiteral("open"))));
}

TEST(UserFoldersTest, RemovingAnAbsentTreeSucceeds)
{
    TemporaryFolder folder;
    EXPECT_TRUE(PrivateFolder::removeTree(folder.file(QStringLiteral("absent"))));
}

// One value of HOME and whether it may be used. No value means the variable is unset, which
// differs from empty. "<temp>" is filled in by the test, as the cases are built before its folder
// exists.
struct HomeCase {
    const char* name;
    std::optional<QByteArray> home;
    bool usable;
};

// Found by GoogleTest through the type's namespace, so a failing case is shown by its name.
void PrintTo(const HomeCase& c, std::ostream* out)
{
    *out << c.name;
}


class UnusableHomeTest : public ::testing::TestWithParam<HomeCase> { };

TEST_P(UnusableHomeTest, OnlyAnExistingFolderOtherThanTheRootIsAHome)
{
    TemporaryFolder folder;
    const HomeCase& c = GetParam();
    QByteArray home = c.home.value_or(QByteArray());
    home.replace("<temp>", QFile::encodeName(folder.path()));
    const ScopedEnvironment environment("HOME", home);
    // ScopedEnvironment has just given HOME a value, an empty one in this case, so it is removed
    // afterwards; otherwise "unset" would only repeat "empty".
    if (!c.home)
        qunsetenv("HOME");
    const std::optional<QString> reason = UserFolders::unusableHomeReason();
    // No reason means the home is usable, hence the negation.
    EXPECT_EQ(!reason, c.usable);
    if (reason) {
        EXPECT_TRUE(reason->contains(QStringLiteral("HOME")));
    }
}

// "//" is the root written another way, so comparing the text with "/" would not be enough. The
// names become part of the test names, which allow no spaces.
INSTANTIATE_TEST_SUITE_P(Homes, UnusableHomeTest,
    ::testing::Values(HomeCase { "folder", "<temp>", true }, HomeCase { "unset", std::nullopt, false },
        HomeCase { "empty", "", false }, HomeCase { "root", "/", false }, HomeCase { "rootAgain", "//", false },
        HomeCase { "missing", "<temp>/missing", false }, HomeCase { "relative", "home/me", false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
