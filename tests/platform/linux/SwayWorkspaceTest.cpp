/*
 * Runs the focus watch and the workspace built on it against a small sway server inside the test
 * process. The watch subscribes to events and asks for the tree; the workspace then combines the
 * focus it reports with the accessibility bus's frame, which the tests set through a shared
 * FrontmostFrame. While the watch has a focus, sway decides which application is in front. Once it
 * has failed, the accessibility bus does. Both ends share one thread, so replies move only while a
 * test processes events.
 */
#include "platform/linux/SwayWorkspace.h"
#include "platform/linux/SwayFocusWatch.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace cantomelle {
namespace {

using Frame = FrontmostFrame::Frame;
using test::processEventsUntil;

// Live processes other than this one: the test runner's parent, and this one's.
const qint64 kTerminalPid = qint64(getppid());

// The window is raw JSON placed as the workspace's one child.
QByteArray treeFocusing(const QByteArray& window)
{
    return R"({"id":1,"type":"root","focused":false,"nodes":[{"id":3,"type":"workspace","focused":false,"nodes":[)"
        + window + "]}]}";
}

// A sway of the test's own on a socket in a private folder: it answers every GET_TREE with the
// tree it holds now, or with what a test makes it send.
class FakeSway {
public:
    FakeSway()
    {
        server.listen(folder.filePath(QStringLiteral("sway-ipc.sock")));
        // Keeps the latest connection only; a single watch connects in each test.
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            client = server.nextPendingConnection();
            QObject::connect(client, &QLocalSocket::readyRead, [this] { answer(); });
        });
    }

    QString path() const { return server.fullServerName(); }

    // The focus moved: the window event, after which the watch asks for the tree again.
    void focus(const QByteArray& newTree)
    {
        // Set before the event goes out, because the event makes the watch ask for the tree and
        // the answer must be the new one. A client must be connected by then.
        tree = newTree;
        client->write(SwayIpc::encode(SwayIpc::eventBit | 3, R"({"change":"focus"})"));
    }

    // Declared before the server, so the folder is removed after the server has closed its socket
    // in it.
    QTemporaryDir folder;
    QLocalServer server;
    // Turns null by itself if the socket is deleted.
    QPointer<QLocalSocket> client;
    QByteArray tree;
    // Sent in place of the next reply, when set.
    QByteArray reply;
    // Read when the subscribe message arrives, so a test that wants a refusal changes it before
    // startWatching().
    QByteArray subscription = R"({"success":true})";
    int treesAsked = 0;

private:
    void answer()
    {
        // A read may hold part of a message or several, so the bytes gather in the reader and the
        // loop answers each whole one. It stops at an incomplete message or at an error.
        reader.append(client->readAll());
        while (auto message = reader.next()) {
            if (!*message)
                return;
            if ((*message)->type == SwayIpc::subscribe) {
                client->write(SwayIpc::encode(SwayIpc::subscribe, subscription));
                continue;
            }
            if ((*message)->type != SwayIpc::getTree)
                continue;
            ++treesAsked;
            // reply is sent as it stands, without a header, which lets a test send bytes that are
            // not sway's at all.
            client->write(reply.isEmpty() ? SwayIpc::encode(SwayIpc::getTree, tree) : reply);
        }
    }

    SwayIpc::Reader reader;
};

class SwayWorkspaceTest : public ::testing::Test {
protected:
    // The test's frame and the workspace's are the same object, so activated() acts as the
    // accessibility bus both before and after this call. The fake's tree and replies should be set
    // first, since the watch starts asking here.
    void startWatching()
    {
        watch = std::make_shared<SwayFocusWatch>(sway.path());
        workspace = std::make_unique<SwayWorkspace>(std::make_unique<AtspiWorkspace>(frame), watch);
        watch->start();
    }

    // Waits for either outcome, so a test that expects a focus must still check which one came.
    bool answered()
    {
        return processEventsUntil([this] { return watch->focused() || watch->failure(); });
    }

    // Declared first and so destroyed last: the server outlives the watch connected to it.
    FakeSway sway;
    std::shared_ptr<FrontmostFrame> frame = std::make_shared<FrontmostFrame>();
    std::shared_ptr<SwayFocusWatch> watch;
    std::unique_ptr<SwayWorkspace> workspace;
};

TEST_F(SwayWorkspaceTest, AWindowWithoutAccessibilityIsInFrontByItsAppId)
{
    sway.tree = treeFocusing(R"({"focused":true,"pid":)" + QByteArray::number(kTerminalPid) + R"(,"app_id":"foot"})");
    startWatching();
    ASSERT_TRUE(answered());
    const std::optional<RunningApplication> front = workspace->frontmostApplication();
    ASSERT_TRUE(front) << "the accessibility bus has no frame for it";
    EXPECT_EQ(front->processIdentifier, kTerminalPid);
    EXPECT_EQ(front->windowClass, QStringLiteral("foot"));
    EXPECT_EQ(front->bundleIdentifier, QStringLiteral("foot"));
    // The name from sway is also found when the application is looked up by its pid, not just as
    // the front one.
    EXPECT_EQ(workspace->runningApplication(kTerminalPid)->windowClass, QStringLiteral("foot"));
}

TEST_F(SwayWorkspaceTest, TheFocusFollowsSwaysEventsAndAnEmptyWorkspaceHasNoFront)
{
    // The test needs two live processes with different pids; its own is the second.
    const qint64 self = QCoreApplication::applicationPid();
    sway.tree = treeFocusing(R"({"focused":true,"pid":)" + QByteArray::number(kTerminalPid) + R"(,"app_id":"foot"})");
    startWatching();
    ASSERT_TRUE(answered());

    // The editor's frame is active on the bus as well: its own name identifies it.
    frame->activated(Frame { "editor:/frame", self, QStringLiteral("gnome-text-editor") });
    EXPECT_EQ(workspace->frontmostApplication()->processIdentifier, kTerminalPid) << "sway's focus decides";
    sway.focus(
        treeFocusing(R"({"focused":true,"pid":)" + QByteArray::number(self) + R"(,"app_id":"org.gnome.TextEditor"})"));
    // The event, the new request and its reply each take a turn of the event loop, so the change
    // has to be waited for.
    ASSERT_TRUE(processEventsUntil([&] { return workspace->frontmostApplication()->processIdentifier == self; }));
    // The two sources are merged by pid: the identifier comes from the accessibility frame, the
    // window class from sway. With no matching frame, as for "foot", the app id serves as both.
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, QStringLiteral("gnome-text-editor"));
    EXPECT_EQ(workspace->frontmostApplication()->windowClass, QStringLiteral("org.gnome.TextEditor"));

    // Here the workspace itself has the focus. That is an answer, not a failure, so the frame
    // still active on the bus must not be used in its place.
    sway.focus(R"({"id":1,"focused":false,"nodes":[{"id":3,"type":"workspace","focused":true}]})");
    EXPECT_TRUE(processEventsUntil([&] { return !workspace->frontmostApplication(); }))
        << "the focus is on no window, whatever the bus said last";
    // One tree at the start and one after each of the two events.
    EXPECT_GE(sway.treesAsked, 3);
}

TEST_F(SwayWorkspaceTest, AReplyThatIsNotSwaysLeavesTheFrontToTheAccessibilityBus)
{
    frame->activated(Frame { "editor:/frame", kTerminalPid, QStringLiteral("mousepad") });
    sway.reply = "HTTP/1.1 400 Bad Request\r\n\r\n";
    startWatching();
    ASSERT_TRUE(answered());
    EXPECT_EQ(watch->failure(), SwayIpc::Error::notSway);
    EXPECT_FALSE(watch->focused());
    const std::optional<RunningApplication> front = workspace->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, QStringLiteral("mousepad"));
    // The window class comes from sway alone, so it stays empty when the bus answers.
    EXPECT_FALSE(front->windowClass);
}

TEST_F(SwayWorkspaceTest, ARefusedSubscriptionLeavesTheFrontToTheAccessibilityBus)
{
    // Without events the focus it answered once would go stale.
    frame->activated(Frame { "editor:/frame", kTerminalPid, QStringLiteral("mousepad") });
    // A good tree naming another process: were the refusal ignored, "foot" would be in front and
    // not "mousepad".
    sway.tree = treeFocusing(R"({"focused":true,"pid":1,"app_id":"foot"})");
    sway.subscription = R"({"success":false})";
    startWatching();
    // Waits for the failure itself and not with answered(), which would also return on a focus
    // reported before the refusal is handled.
    ASSERT_TRUE(processEventsUntil([this] { return bool(watch->failure()); }));
    EXPECT_EQ(watch->failure(), SwayIpc::Error::subscriptionRefused);
    EXPECT_FALSE(watch->focused());
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, QStringLiteral("mousepad"));
}

TEST_F(SwayWorkspaceTest, WhenSwayClosesItsSocketTheAccessibilityBusTellsAgain)
{
    frame->activated(Frame { "editor:/frame", kTerminalPid, QStringLiteral("mousepad") });
    sway.tree = treeFocusing(R"({"focused":true,"pid":1,"app_id":"foot"})");
    startWatching();
    ASSERT_TRUE(answered());
    ASSERT_EQ(workspace->frontmostApplication()->windowClass, QStringLiteral("foot")) << "sway's focus decides";
    int changes = 0;
    // Connected after the first answer, so the one change counted below is the loss of the focus.
    QObject::connect(watch.get(), &SwayFocusWatch::focusChanged, [&] { ++changes; });

    // sway ended: the focus it named last is no one's word any more.
    sway.client->close();
    ASSERT_TRUE(processEventsUntil([this] { return bool(watch->failure()); }));
    EXPECT_EQ(watch->failure(), SwayIpc::Error::closed);
    EXPECT_FALSE(watch->focused());
    EXPECT_EQ(changes, 1);
    const std::optional<RunningApplication> front = workspace->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processIdentifier, kTerminalPid);
    EXPECT_EQ(front->bundleIdentifier, QStringLiteral("mousepad"));
    EXPECT_FALSE(front->windowClass);
}

TEST_F(SwayWorkspaceTest, WithoutSwaysSocketTheAccessibilityBusTells)
{
    frame->activated(Frame { "editor:/frame", kTerminalPid, QStringLiteral("mousepad") });
    // A name nobody listens on, in the folder the test owns, so it cannot meet a real socket.
    watch = std::make_shared<SwayFocusWatch>(sway.folder.filePath(QStringLiteral("absent.sock")));
    workspace = std::make_unique<SwayWorkspace>(std::make_unique<AtspiWorkspace>(frame), watch);
    watch->start();
    // Checked without processing events: the bus must already answer while sway has given no
    // focus.
    EXPECT_FALSE(watch->focused());
    EXPECT_EQ(workspace->frontmostApplication()->processIdentifier, kTerminalPid);
}

} // namespace
} // namespace cantomelle
