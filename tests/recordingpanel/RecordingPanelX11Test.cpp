/*
 * Checks on a real X server that the recording panel leaves the keyboard focus where it was. A
 * text window in a process of its own takes the focus first, and the X focus, the active window
 * and the focused accessible element are noted before the panel exists. The test then drives the
 * recorder through recording, busy and cancelled, and compares all three again at each stage.
 * XClient keeps its own connection to the server, so it looks and clicks from outside Qt. The body
 * runs once without a window manager and once under openbox.
 */
#include "../dictation/RecorderFixture.h"
#include "../platform/x11/X11Session.h"

#include "recordingpanel/FloatingPanelWindow.h"
#include "recordingpanel/RecordingPanel.h"
#include "support/WindowManager.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <atspi/atspi.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

namespace cantomelle::test {
namespace {

// A separate client, as another application would be.
class XClient {
public:
    // A null display name means the one in DISPLAY. xcb_connect returns an object even when the
    // connection fails, so the destructor has something to disconnect in either case.
    XClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~XClient() { xcb_disconnect(m_connection); }
    // One connection has one owner: a copy would disconnect it a second time.
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    xcb_window_t inputFocus() const
    {
        // The reply is allocated with malloc and belongs to the caller. It is null when the
        // request failed, which reads as no focus here, and freeing null does nothing.
        xcb_get_input_focus_reply_t* reply
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return focus;
    }
    // A grey desktop, so that what the capsule leaves untouched can be told from it.
    static constexpr quint32 desktopGrey = 0x808080;
    void paintDesktop()
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const quint32 grey = desktopGrey;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_BACK_PIXEL, &grey);
        // A new background pixel shows only where the window is cleared. Zero width and height
        // stretch the area to the window's far edges, so this repaints the whole root window.
        xcb_clear_area(m_connection, 0, screen->root, 0, 0, 0, 0);
        // Requests wait in a buffer. No reply is fetched here that would push them out, so they
        // have to be flushed.
        xcb_flush(m_connection);
    }
    // The window the window manager calls active, or none without one.
    xcb_window_t activeWindow() const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_window_t active = XCB_WINDOW_NONE;
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection,
                xcb_get_property(m_connection, 0, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr)) {
            // A property that is unset or of another type comes back with no value, so the length
            // is checked before the bytes are read as a window id.
            if (xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
                active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            std::free(reply);
        }
        return active;
    }
    // Where the X server shows `window` on the screen, whatever frame a window manager put around it.
    std::optional<QPoint> screenPosition(xcb_window_t window) const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // The window's own origin, 0,0, is expressed in root coordinates. The answer therefore
        // counts from the client area, not from a frame around it. A window the server does not
        // know gives no reply.
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, root, 0, 0), nullptr);
        if (!reply)
            return std::nullopt;
        const QPoint position(reply->dst_x, reply->dst_y);
        std::free(reply);
        return position;
    }
    void click(QPoint at)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Detail 0 makes the motion absolute, within the given root. The press and release that
        // follow act wherever the pointer now is, so the motion must come first and their
        // coordinates stay zero.
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, qint16(at.x()), qint16(at.y()), 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name) const
    {
        // With only-if-exists at 0 the server creates a missing atom, so none comes back only when
        // the request itself failed.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection;
};

// The object path of what a screen reader sees as focused in the process `pid`.
QString focusedAccessibleIn(qint64 pid)
{
    atspi_init();
    // Both limits are in milliseconds. They keep an application that does not answer from holding
    // up the walk without end.
    atspi_set_timeout(1000, 1000);
    QString found;
    // A depth-first walk that stops at the first focused node. It is a std::function because the
    // lambda has to call itself by name.
    std::function<void(AtspiAccessible*)> walk = [&](AtspiAccessible* node) {
        AtspiStateSet* states = atspi_accessible_get_state_set(node);
        const bool focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
        const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        g_object_unref(states);
        if (focused) {
            // The path is copied into a QString, so it outlives the node, which the caller
            // releases.
            found = QString::fromUtf8(node->parent.path);
            return;
        }
        // Children of a node that is not showing are skipped, which spares a round trip to the
        // other process for each of them.
        const int count = showing ? atspi_accessible_get_child_count(node, nullptr) : 0;
        for (int i = 0; i < count && found.isEmpty(); ++i) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
                walk(child);
                g_object_unref(child);
            }
        }
    };
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int applications = atspi_accessible_get_child_count(desktop, nullptr);
    for (int i = 0; i < applications && found.isEmpty(); ++i) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (!application)
            continue;
        if (atspi_accessible_get_process_id(application, nullptr) == guint(pid)) {
            const int windows = atspi_accessible_get_child_count(application, nullptr);
            for (int w = 0; w < windows && found.isEmpty(); ++w) {
                if (AtspiAccessible* window = atspi_accessible_get_child_at_index(application, w, nullptr)) {
                    walk(window);
                    // Each child is handed out with a reference of its own, which is given back
                    // once its subtree has been walked.
                    g_object_unref(window);
                }
            }
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return found;
}

class RecordingPanelX11Test : public RecorderTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        // The panel was built from the fixture's recorder and defaults, so it is destroyed before
        // the base class tears down.
        panel.reset();
        RecorderTest::TearDown();
    }
    std::unique_ptr<RecordingPanel> panel;
};

// Matches the exact accessible name among visible buttons only. Null therefore means hidden as
// well as absent, and the test relies on that to see a button go away.
QAbstractButton* buttonNamed(QWidget* root, const QString& name)
{
    for (auto* button : root->findChildren<QAbstractButton*>()) {
        if (button->accessibleName() == name && button->isVisible())
            return button;
    }
    return nullptr;
}

TEST_P(RecordingPanelX11Test, TheCapsuleNeverTakesTheFocusOfTheFieldTheUserDictatesInto)
{
    CANTOMELLE_REQUIRE_X11();
    XClient x;
    // Stays empty in the bare run. Being declared before the text window, it is destroyed after
    // it.
    std::optional<WindowManager> windowManager;
    if (GetParam()) {
        if (!WindowManager::installed())
            CANTOMELLE_SKIP_WHEN_MISSING("openbox is not installed: run scripts/install-deps");
        ASSERT_TRUE(windowManager.emplace().start());
    }
    TextWindowProcess field(textWindowProgram());
    ASSERT_TRUE(field.start());
    x.paintDesktop();
    const xcb_window_t focused = x.inputFocus();
    ASSERT_NE(focused, xcb_window_t(XCB_WINDOW_NONE));
    if (GetParam()) {
        // The input focus can be set before the window manager has published the active window, so
        // the value to compare with is read only once there is one.
        ASSERT_TRUE(processEventsUntil([&] { return x.activeWindow() != XCB_WINDOW_NONE; }));
    }
    const xcb_window_t active = x.activeWindow();
    QString focusedElement;
    // Accessibility state arrives on its own time, so it is polled. The assignment inside the
    // condition keeps the path that ended the wait.
    ASSERT_TRUE(processEventsUntil([&] { return !(focusedElement = focusedAccessibleIn(field.pid())).isEmpty(); }));
    // These are expectations, not assertions, so one failing stage reports each of the three that
    // moved and the test goes on.
    const auto focusStays = [&] {
        EXPECT_EQ(x.inputFocus(), focused);
        EXPECT_EQ(x.activeWindow(), active);
        EXPECT_EQ(focusedAccessibleIn(field.pid()), focusedElement);
    };

    panel = std::make_unique<RecordingPanel>(*recorder, nullptr, *defaults);
    // The test touches only the recorder; the panel has to show itself in response.
    recorder->setRecording(true);
    ASSERT_TRUE(processEventsUntil([&] { return panel->panelVisible(); }));
    FloatingPanelWindow* window = panel->window();
    // Judged on a frame known to be on screen: the X server shows the window where it was
    // placed, the desktop above its corner is on the screen, and something other than the
    // desktop is drawn at its middle.
    QImage shot;
    QRect frame;
    const QRect screen = window->screen()->geometry();
    const bool onScreen = processEventsUntil([&] {
        frame = window->geometry();
        // The order matters: winId() would create a native window if there were none yet. The 4
        // pixel margin must lie on the screen because a pixel there is sampled later, and a
        // missing screen position compares unequal, so the wait goes on.
        if (!window->windowHandle() || !window->windowHandle()->isExposed()
            || !screen.contains(frame.topLeft() - QPoint(4, 4))
            || x.screenPosition(xcb_window_t(window->winId())) != frame.topLeft())
            return false;
        // Window 0 stands for the whole screen, so the frame's screen coordinates are used
        // directly as pixel positions.
        shot = window->screen()->grabWindow(0).toImage();
        return shot.pixelColor(frame.center()) != QColor(QRgb(XClient::desktopGrey));
    });
    ASSERT_TRUE(onScreen) << "the capsule was not drawn where it was placed: " << frame.x() << "," << frame.y() << " "
                          << frame.width() << "x" << frame.height();
    focusStays();

    // For a frame at 600,40 this reads the pixel at 596,36, which is desktop. The corner pixel
    // must equal it.
    const QColor outside = shot.pixelColor(frame.topLeft() - QPoint(4, 4));
    EXPECT_EQ(shot.pixelColor(frame.topLeft()), outside) << "the capsule's rounded corner leaves the desktop as it was";
    const QColor middle = shot.pixelColor(frame.center() + QPoint(-20, 0));
    // The painted desktop has a lightness of 128 out of 255, so bare desktop at this spot would
    // fail the check too.
    EXPECT_LT(middle.lightness(), 100) << "a dark capsule";

    recorder->setRecording(false);
    recorder->setBusy(true);
    EXPECT_TRUE(processEventsUntil([&] { return buttonNamed(window, QStringLiteral("Finish and paste")) == nullptr; }));
    focusStays();

    QAbstractButton* cancel = buttonNamed(window, QStringLiteral("Cancel dictation"));
    ASSERT_NE(cancel, nullptr);
    // The click goes through the X server like a real one. Calling the button's click() would
    // bypass the window system, where focus could be lost.
    x.click(cancel->mapToGlobal(cancel->rect().center()));
    EXPECT_TRUE(processEventsUntil([&] { return recorder->state() == QStringLiteral("Cancelled"); }));
    focusStays();
    EXPECT_TRUE(field.command("focus line", "focused line")) << "the field's window still answers";
}

// Bool() supplies false, then true, which gives the Bare and UnderOpenbox runs.
INSTANTIATE_TEST_SUITE_P(Desktops, RecordingPanelX11Test, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "UnderOpenbox" : "Bare"; });

} // namespace
} // namespace cantomelle::test
