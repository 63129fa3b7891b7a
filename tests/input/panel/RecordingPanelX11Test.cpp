/*
 * Shows the real recording panel on an X server and checks that it never takes the input focus
 * from a text window running in another process. A second X connection asks the server for the
 * focus, paints the desktop and sends the click, so the checks do not depend on what Qt believes.
 * The focus is noted before the panel exists and compared after it appears, after recording turns
 * to busy and after a click on its cancel button. Screenshots show that the capsule is drawn and
 * that its corners leave the desktop visible.
 */
#include "../../dictation/RecorderFixture.h"
#include "../../platform/x11/X11Session.h"

#include "input/panel/FloatingPanelWindow.h"
#include "input/panel/RecordingPanel.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// A separate client, as another application would be.
class XClient {
public:
    XClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    xcb_window_t inputFocus() const
    {
        // The reply is allocated by xcb and must be released with free. A missing reply reads as
        // XCB_WINDOW_NONE, which the test rejects before it goes on.
        xcb_get_input_focus_reply_t* reply
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return focus;
    }
    // A grey desktop, so that what the capsule leaves untouched can be told from it.
    void paintDesktop()
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const quint32 grey = 0x808080;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_BACK_PIXEL, &grey);
        // A width and height of 0 reach to the window's far edges, so the whole root window is
        // repainted with the new background.
        xcb_clear_area(m_connection, 0, screen->root, 0, 0, 0, 0);
        xcb_flush(m_connection);
    }
    // The pointer is moved first, because the button events carry no position and act where the
    // pointer is. xcb buffers requests, so without the flush the click might not leave this
    // client.
    void click(QPoint at)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, qint16(at.x()), qint16(at.y()), 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
};

class RecordingPanelX11Test : public RecorderTest {
protected:
    void TearDown() override
    {
        // The panel was built on the recorder and defaults of the base fixture, so it has to go
        // before the base tears down.
        panel.reset();
        RecorderTest::TearDown();
    }
    std::unique_ptr<RecordingPanel> panel;
};

// Hidden buttons are passed over, so a null result means that no such button is showing, even if
// one still exists.
QAbstractButton* buttonNamed(QWidget* root, const QString& name)
{
    for (auto* button : root->findChildren<QAbstractButton*>()) {
        if (button->accessibleName() == name && button->isVisible())
            return button;
    }
    return nullptr;
}

TEST_F(RecordingPanelX11Test, TheCapsuleNeverTakesTheFocusOfTheFieldTheUserDictatesInto)
{
    CANTOMELLE_REQUIRE_X11();
    TextWindowProcess field(textWindowProgram());
    ASSERT_TRUE(field.start());
    XClient x;
    x.paintDesktop();
    const xcb_window_t focused = x.inputFocus();
    ASSERT_NE(focused, xcb_window_t(XCB_WINDOW_NONE));

    panel = std::make_unique<RecordingPanel>(*recorder, nullptr, *defaults);
    recorder->setRecording(true);
    ASSERT_TRUE(processEventsUntil([&] { return panel->panelVisible(); }));
    FloatingPanelWindow* window = panel->window();
    // The window is on screen once the X server drew it.
    ASSERT_TRUE(processEventsUntil([&] {
        const QImage shot = window->screen()->grabWindow(0).toImage();
        // Compares the middle of the window with a point 4 pixels outside its corner; they differ
        // once the capsule is drawn over the plain grey.
        return shot.pixelColor(window->geometry().center()) != shot.pixelColor(window->geometry().topLeft() - QPoint(4, 4));
    }));
    EXPECT_EQ(x.inputFocus(), focused);

    const QImage shot = window->screen()->grabWindow(0).toImage();
    const QRect frame = window->geometry();
    const QColor outside = shot.pixelColor(frame.topLeft() - QPoint(4, 4));
    EXPECT_EQ(shot.pixelColor(frame.topLeft()), outside) << "the capsule's rounded corner leaves the desktop as it was";
    const QColor middle = shot.pixelColor(frame.center() + QPoint(-20, 0));
    // The desktop's grey, 0x80, has a lightness of 128, so a value below 100 cannot be the desktop
    // showing through.
    EXPECT_LT(middle.lightness(), 100) << "a dark capsule";

    recorder->setRecording(false);
    recorder->setBusy(true);
    EXPECT_TRUE(processEventsUntil([&] { return buttonNamed(window, QStringLiteral("Finish and paste")) == nullptr; }));
    EXPECT_EQ(x.inputFocus(), focused);

    QAbstractButton* cancel = buttonNamed(window, QStringLiteral("Cancel dictation"));
    ASSERT_NE(cancel, nullptr);
    // The click goes through the X server as a user's would, in root coordinates, so a panel
    // window that accepted the focus on a click would be noticed below.
    x.click(cancel->mapToGlobal(cancel->rect().center()));
    EXPECT_TRUE(processEventsUntil([&] { return recorder->state() == QStringLiteral("Cancelled"); }));
    EXPECT_EQ(x.inputFocus(), focused);
    EXPECT_TRUE(field.command("focus line", "focused line")) << "the field's window still answers";
}

} // namespace
} // namespace cantomelle::test
