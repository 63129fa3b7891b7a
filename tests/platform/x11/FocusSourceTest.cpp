#include "LinuxDesktopFixture.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "platform/linux/X11KeySymbols.h"
#include "support/WindowManager.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xtest.h>

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;

// Bounds for events and other processes on a busy machine, never sleeps.
constexpr int kEventBound = 20000;

// The focused element of an application as the program reads it, through the one focus
// source of `client`, with nothing between the read and the answer but each call's bound.
AccessibilityRead focusedIn(AccessibilityClient& client, qint64 pid)
{
    const auto read = [&client, pid] {
        const ElementRef application = client.applicationElement(pid);
        if (!application)
            return AccessibilityRead::failed(AccessibilityError::invalidElement);
        application->setMessagingTimeout(TargetCapture::messagingTimeout);
        return application->attribute(A::focusedElement);
    };
    auto task = runOnAccessibilityThread(client, Seconds(30), read);
    return test::waitFor(task).value_or(AccessibilityRead::failed(AccessibilityError::cannotComplete));
}

std::optional<QString> roleOf(AccessibilityClient& client, const ElementRef& element)
{
    if (!element)
        return std::nullopt;
    const auto read = [element] { return element->attribute(A::role).text(); };
    auto task = runOnAccessibilityThread(client, Seconds(30), read);
    return test::waitFor(task).value_or(std::nullopt);
}

bool same(const ElementRef& a, const ElementRef& b)
{
    return a && b && a->isSameElement(*b);
}

class FocusSourceTest : public LinuxDesktopFixture {
protected:
    void SetUp() override
    {
        LinuxDesktopFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(processEventsUntil([&] { return (line = focused(window->pid())) != nullptr; }, kEventBound))
            << "the test window's line edit is known as focused";
        ASSERT_EQ(role(line), QStringLiteral("AXTextField"));
    }

    ElementRef focused(qint64 pid) { return focusedIn(*accessibility, pid).element(); }
    std::optional<QString> role(const ElementRef& element) { return roleOf(*accessibility, element); }

    ElementRef line;
};

TEST_F(FocusSourceTest, FollowsTheFocusBetweenTwoFieldsOfOneApplication)
{
    ASSERT_TRUE(window->command("focus text", "focused text"));
    ElementRef text;
    EXPECT_TRUE(processEventsUntil([&] { return role(text = focused(window->pid())) == QLatin1String("AXTextArea"); },
                                   kEventBound));
    ASSERT_TRUE(window->command("focus line", "focused line"));
    EXPECT_TRUE(processEventsUntil([&] { return same(focused(window->pid()), line); }, kEventBound));
    ASSERT_TRUE(window->command("focus text", "focused text"));
    EXPECT_TRUE(processEventsUntil([&] { return same(focused(window->pid()), text); }, kEventBound))
        << "the same field again, not a copy of it";
}

TEST_F(FocusSourceTest, FollowsTheFocusBetweenApplications)
{
    TextWindowProcess other(textWindowProgram());
    ASSERT_TRUE(other.start());
    ElementRef otherLine;
    EXPECT_TRUE(processEventsUntil(
        [&] {
            otherLine = focused(other.pid());
            return otherLine && !same(otherLine, line) && !focused(window->pid());
        },
        kEventBound))
        << "the new window's line edit, and nothing in the one that lost the focus";

    ASSERT_TRUE(window->command("activate", "activated"));
    EXPECT_TRUE(processEventsUntil([&] { return same(focused(window->pid()), line) && !focused(other.pid()); },
                                   kEventBound));
}

TEST_F(FocusSourceTest, NeverAnswersAFieldOfAWindowClosedWhileFocused)
{
    ASSERT_TRUE(window->command("window", "opened"));
    ElementRef closing;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            closing = focused(window->pid());
            return closing && !same(closing, line);
        },
        kEventBound));
    ASSERT_TRUE(window->command("close", "closed"));
    ElementRef after;
    EXPECT_TRUE(processEventsUntil([&] { return !same(after = focused(window->pid()), closing); }, kEventBound));
    if (after) {
        EXPECT_TRUE(same(after, line)) << "only a field that is still there";
    }

    ASSERT_TRUE(window->command("activate", "activated"));
    EXPECT_TRUE(processEventsUntil([&] { return same(focused(window->pid()), line); }, kEventBound));
}

TEST_F(FocusSourceTest, AnApplicationThatStopsAnsweringEndsTheReadAtItsCallBound)
{
    ASSERT_TRUE(window->command("hang 10000", "armed"));
    const AccessibilityRead read = focusedIn(*accessibility, window->pid());
    EXPECT_FALSE(read.element());
    EXPECT_EQ(read.error, AccessibilityError::cannotComplete);
    EXPECT_FALSE(window->takeLine("awake")) << "ended before the window answered";
}

TEST_F(FocusSourceTest, ASlowApplicationThatAnswersEveryCallInTimeIsCaptured)
{
    // Every request waits 40 ms: a capture of a dozen calls takes several messaging timeouts
    // in all, but no call takes one.
    ASSERT_TRUE(window->command("slow 40 60", "armed"));
    const auto target = test::waitFor(capture->captureInsertionTarget(QUuid::createUuid(), true, {}));
    ASSERT_TRUE(target);
    EXPECT_TRUE(same(target->element, line));
}

// A GTK editor in its own home, under the window manager GTK needs for its focus.
class Editor {
public:
    Editor(QString program, QStringList arguments) : m_program(std::move(program)), m_arguments(std::move(arguments)) {}
    bool installed() const { return !QStandardPaths::findExecutable(m_program).isEmpty(); }
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        // The X server here has no GPU: GTK 4's GL renderer draws in software, and on a busy
        // machine its first window, and with it the editor's accessible tree, came up to
        // twenty seconds late. What is read is the tree, which cairo draws the same.
        environment.insert(QStringLiteral("GSK_RENDERER"), QStringLiteral("cairo"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(m_program, m_arguments);
        return m_process.waitForStarted(10000);
    }
    void close()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    ~Editor()
    {
        if (m_process.state() != QProcess::NotRunning)
            close();
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QString m_program;
    QStringList m_arguments;
    QTemporaryDir m_home;
    QProcess m_process;
};

class GtkEditorTest : public FocusSourceTest {
protected:
    void SetUp() override
    {
        FocusSourceTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!WindowManager::installed() || !editor.installed())
            CANTOMELLE_SKIP_WHEN_MISSING("openbox or mousepad is not installed: run scripts/install-deps");
        ASSERT_TRUE(openbox.start());
        ASSERT_TRUE(editor.start());
        ASSERT_TRUE(processEventsUntil(
            [&] { return role(view = focused(editor.pid())) == QLatin1String("AXTextArea") && !focused(window->pid()); },
            kEventBound))
            << "the editor's text view, and nothing in the test window behind it";
    }

    void TearDown() override
    {
        // Closed under the window manager, so the focus goes back to the test window: one
        // closed after it leaves no window focused, and the next test's window finds none.
        editor.close();
        if (window && line)
            processEventsUntil([&] { return same(focused(window->pid()), line); }, kEventBound);
        FocusSourceTest::TearDown();
    }

    WindowManager openbox;
    Editor editor{QStringLiteral("mousepad"), {QStringLiteral("--disable-server")}};
    ElementRef view;
};

TEST_F(GtkEditorTest, FollowsTheFocusIntoTheEditorAndBackWhenItsWindowCloses)
{
    editor.close();
    EXPECT_TRUE(processEventsUntil([&] { return same(focused(window->pid()), line); }, kEventBound))
        << "the test window's field again once the editor's window is gone";
}

TEST_F(GtkEditorTest, EveryCaptureInARowIsAnswered)
{
    // The editor answers over a connection of its own; read on the GUI thread too, it lost
    // answers, and a capture now and then waited out a call that had been answered at once.
    for (int attempt = 0; attempt < 30; ++attempt) {
        const auto target = test::waitFor(capture->captureInsertionTarget(QUuid::createUuid(), true, {}));
        ASSERT_TRUE(target) << "capture " << attempt;
        EXPECT_TRUE(same(target->element, view)) << "capture " << attempt;
    }
}

TEST_F(GtkEditorTest, ACaptureAtTheShortcutsPressFindsTheViewOnceTheEditorGivesItsFocusBack)
{
    // The grab of a global shortcut's keys takes the focus from a GTK window until the keys
    // are let go: a person holds them for a moment, and the capture starts at the press.
    const std::shared_ptr<X11Connection> connection = X11Connection::open();
    ASSERT_TRUE(connection);
    X11GlobalHotKeys hotKeys(connection);
    std::optional<QCoro::Task<std::optional<Target>>> capturing;
    ASSERT_TRUE(hotKeys.installHandler(
        [&](HotKeyID) { capturing.emplace(capture->captureInsertionTarget(QUuid::createUuid(), true, {})); }));
    constexpr quint32 kD = 2;
    constexpr quint32 kControlAlt = 0x1800;
    ASSERT_TRUE(hotKeys.grab(kD, kControlAlt, HotKeyID{0x434E4D4C, 1}));

    const std::shared_ptr<X11Connection> keyboard = X11Connection::open();
    ASSERT_TRUE(keyboard);
    constexpr quint32 kHeldMilliseconds = 400;
    const std::vector<xcb_keycode_t> keys{*keyboard->keycodeFor(X11KeySym::controlL),
                                          *keyboard->keycodeFor(X11KeySym::altL), *keyboard->keycodeFor('d')};
    for (const xcb_keycode_t key : keys)
        xcb_test_fake_input(keyboard->get(), XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // The X server keeps the hold itself.
    xcb_test_fake_input(keyboard->get(), XCB_KEY_RELEASE, keys[2], kHeldMilliseconds, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(keyboard->get(), XCB_KEY_RELEASE, keys[1], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(keyboard->get(), XCB_KEY_RELEASE, keys[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(keyboard->get());

    ASSERT_TRUE(processEventsUntil([&] { return capturing.has_value(); }, kEventBound)) << "the shortcut was pressed";
    const std::optional<Target> target = test::waitFor(*capturing);
    ASSERT_TRUE(target) << "the capture found the editor's view";
    EXPECT_TRUE(same(target->element, view));
}

// GTK 4 marks the widgets it shows visible, but not always showing.
TEST_F(FocusSourceTest, FindsTheViewOfAGtk4Editor)
{
    Editor gtk4{QStringLiteral("gnome-text-editor"), {QStringLiteral("--standalone")}};
    if (!WindowManager::installed() || !gtk4.installed())
        CANTOMELLE_SKIP_WHEN_MISSING("openbox or gnome-text-editor is not installed: run scripts/install-deps");
    WindowManager openbox;
    ASSERT_TRUE(openbox.start());
    ASSERT_TRUE(gtk4.start());
    EXPECT_TRUE(processEventsUntil([&] { return role(focused(gtk4.pid())) == QLatin1String("AXTextArea"); }, kEventBound))
        << "the editor's text view";
    // Closed under the window manager, so the focus goes back to the test window.
    gtk4.close();
    EXPECT_TRUE(processEventsUntil([&] { return same(focused(window->pid()), line); }, kEventBound));
}

// The test window in front before any client listened, and one client for the process.
TEST(FocusSourceBeforeListeningTest, AFieldFocusedBeforeTheSourceListenedIsFoundAndThenFollowed)
{
    CANTOMELLE_REQUIRE_X11();
    TextWindowProcess window(textWindowProgram());
    ASSERT_TRUE(window.start());
    AtspiAccessibilityClient client;
    EXPECT_TRUE(processEventsUntil(
        [&] { return roleOf(client, focusedIn(client, window.pid()).element()) == QLatin1String("AXTextField"); },
        kEventBound));
    ASSERT_TRUE(window.command("focus text", "focused text"));
    EXPECT_TRUE(processEventsUntil(
        [&] { return roleOf(client, focusedIn(client, window.pid()).element()) == QLatin1String("AXTextArea"); },
        kEventBound));
}

} // namespace
} // namespace cantomelle::test
