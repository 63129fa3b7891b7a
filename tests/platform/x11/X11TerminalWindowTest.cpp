// xterm shows the desktop no accessibility: the dictation goes in by Shift+Insert through the
// primary selection, unconfirmed, and what the terminal showed (its own log) has it.
#include "LinuxDesktopFixture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace cantomelle::test {
namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    auto* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window below `parent` whose _NET_WM_PID is `pid`, looked for a few levels down (a window
// manager, when one runs, puts frames between the root and the application's window).
std::optional<xcb_window_t> windowOfProcess(
    xcb_connection_t* connection, xcb_window_t parent, qint64 pid, int depth = 3)
{
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    if (!tree)
        return std::nullopt;
    std::optional<xcb_window_t> found;
    const xcb_atom_t wmPid = atomNamed(connection, "_NET_WM_PID");
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        auto* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, children[i], wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (property && xcb_get_property_value_length(property) == 4
            && *static_cast<const quint32*>(xcb_get_property_value(property)) == quint32(pid))
            found = children[i];
        std::free(property);
        if (!found && depth > 1)
            found = windowOfProcess(connection, children[i], pid, depth - 1);
    }
    std::free(tree);
    return found;
}

// Gives the window the keyboard focus as a click would: asks a window manager, and without one
// (an earlier test's may have left its active window on the root) does what it would do.
void activate(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, message.type, XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(connection);
}

// The root's active window as the test found it, put back when it ends.
class ActiveWindowKept {
public:
    ActiveWindowKept(xcb_connection_t* connection, xcb_window_t root)
        : m_connection(connection), m_root(root), m_atom(atomNamed(connection, "_NET_ACTIVE_WINDOW"))
    {
        auto* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, m_atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (property && xcb_get_property_value_length(property) == 4)
            m_window = *static_cast<const xcb_window_t*>(xcb_get_property_value(property));
        std::free(property);
    }
    ~ActiveWindowKept()
    {
        if (m_window)
            xcb_change_property(
                m_connection, XCB_PROP_MODE_REPLACE, m_root, m_atom, XCB_ATOM_WINDOW, 32, 1, &*m_window);
        else
            xcb_delete_property(m_connection, m_root, m_atom);
        xcb_flush(m_connection);
    }
    ActiveWindowKept(const ActiveWindowKept&) = delete;
    ActiveWindowKept& operator=(const ActiveWindowKept&) = delete;

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_atom;
    std::optional<xcb_window_t> m_window;
};

// Ends the terminal on every way out of the test.
struct EndsWithTheTest {
    QProcess& process;
    ~EndsWithTheTest()
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(10000);
    }
};

TEST_F(LinuxDesktopFixture, XtermWithoutAccessibilityGetsTheTextByShiftInsertUnconfirmed)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    if (program.isEmpty())
        CANTOMELLE_SKIP_WHEN_MISSING("xterm is not installed");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString log = folder.filePath(QStringLiteral("xterm.log"));
    QProcess xterm;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    environment.insert(QStringLiteral("PS1"), QStringLiteral("$ "));
    environment.insert(QStringLiteral("ENV"), QString());
    xterm.setProcessEnvironment(environment);
    xterm.setStandardErrorFile(QProcess::nullDevice());
    xterm.start(program, { QStringLiteral("-l"), QStringLiteral("-lf"), log });
    ASSERT_TRUE(xterm.waitForStarted());
    const EndsWithTheTest ends { xterm };
    const auto shown = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    ASSERT_TRUE(processEventsUntil([&] { return !shown().isEmpty(); })) << "the shell printed its prompt";

    // No window manager here: the keyboard focus goes to xterm's window as a click would give it.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> display(
        xcb_connect(nullptr, nullptr), xcb_disconnect);
    xcb_connection_t* connection = display.get();
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const ActiveWindowKept activeWindow(connection, root);
    const qint64 pid = xterm.processId();
    EXPECT_TRUE(processEventsUntil([&] {
        if (const auto window = windowOfProcess(connection, root, pid))
            activate(connection, root, *window);
        const auto front = workspace->frontmostApplication();
        return front && front->processIdentifier == pid;
    })) << "xterm is in front";
    EXPECT_EQ(workspace->frontmostApplication().value_or(RunningApplication {}).windowClass, QStringLiteral("XTerm"));

    const std::optional<Target> target = captureTarget(QUuid::createUuid());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->pid, pid);
    EXPECT_FALSE(target->element);
    EXPECT_EQ(target->windowPasteKeys, PasteKeys::selection);

    const QString dictated = QStringLiteral("echo dictated into xterm");
    EXPECT_EQ(insert(dictated, *target), InsertionOutcome::unconfirmed);
    EXPECT_TRUE(processEventsUntil([&] { return shown().contains(dictated); })) << shown().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), dictated) << "kept for copying";
    EXPECT_TRUE(clipboardRestore->available());
}

} // namespace
} // namespace cantomelle::test
