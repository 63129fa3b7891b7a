#include "LinuxDesktopFixture.h"
#include "platform/linux/AtspiAccessibility.h"
#include "support/WindowManager.h"

#include <QStandardPaths>
#include <QTemporaryDir>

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

TEST_F(FocusSourceTest, AFieldFocusedBeforeTheSourceListenedIsFoundAndThenFollowed)
{
    AtspiAccessibilityClient late;
    ElementRef found;
    EXPECT_TRUE(processEventsUntil([&] { return same(found = focusedIn(late, window->pid()).element(), line); },
                                   kEventBound));
    ASSERT_TRUE(window->command("focus text", "focused text"));
    EXPECT_TRUE(processEventsUntil(
        [&] { return roleOf(late, focusedIn(late, window->pid()).element()) == QLatin1String("AXTextArea"); },
        kEventBound));
}

// A GTK 3 editor in its own home, under the window manager GTK needs for its focus.
class Mousepad {
public:
    static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("mousepad")).isEmpty(); }
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server")});
        return m_process.waitForStarted(10000);
    }
    void close()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    ~Mousepad()
    {
        if (m_process.state() != QProcess::NotRunning)
            close();
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

TEST_F(FocusSourceTest, FollowsTheFocusIntoAGtkEditorAndBackWhenItsWindowCloses)
{
    if (!WindowManager::installed() || !Mousepad::installed())
        CANTOMELLE_SKIP_WHEN_MISSING("openbox or mousepad is not installed: run scripts/install-deps");
    WindowManager openbox;
    ASSERT_TRUE(openbox.start());
    Mousepad editor;
    ASSERT_TRUE(editor.start());
    ElementRef view;
    EXPECT_TRUE(processEventsUntil(
        [&] { return role(view = focused(editor.pid())) == QLatin1String("AXTextArea") && !focused(window->pid()); },
        kEventBound))
        << "the editor's text view, and nothing in the test window behind it";

    editor.close();
    EXPECT_TRUE(processEventsUntil([&] { return same(focused(window->pid()), line); }, kEventBound))
        << "the test window's field again once the editor's window is gone";
}

} // namespace
} // namespace cantomelle::test
