#include "NoteSessionFixture.h"

#include "notecapture/views/NoteFloatingControl.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"

#include <QCoreApplication>
#include <QPushButton>

#include <atspi/atspi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace cantomelle {
namespace {

// On a thread of its own, as a screen reader would be: this process's main thread answers the
// accessibility bus meanwhile. Presses the first push button named `name` in the windows of
// process `pid` and tells whether it found one.
bool pressButtonNamed(qint64 pid, const char* name)
{
    atspi_init();
    atspi_set_timeout(2000, 2000);
    bool pressed = false;
    std::function<void(AtspiAccessible*)> walk = [&](AtspiAccessible* node) {
        gchar* found = atspi_accessible_get_name(node, nullptr);
        const bool named = found && qstrcmp(found, name) == 0;
        g_free(found);
        if (named && atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_PUSH_BUTTON) {
            if (AtspiAction* action = atspi_accessible_get_action_iface(node)) {
                pressed = atspi_action_do_action(action, 0, nullptr);
                g_object_unref(action);
            }
            return;
        }
        const int count = atspi_accessible_get_child_count(node, nullptr);
        for (int i = 0; i < count && !pressed; ++i) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
                walk(child);
                g_object_unref(child);
            }
        }
    };
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int applications = atspi_accessible_get_child_count(desktop, nullptr);
    for (int i = 0; i < applications && !pressed; ++i) {
        if (AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr)) {
            if (atspi_accessible_get_process_id(application, nullptr) == guint(pid))
                walk(application);
            g_object_unref(application);
        }
    }
    g_object_unref(desktop);
    return pressed;
}

class NoteFloatingStopX11Test : public test::NoteSessionTest {
protected:
    void SetUp() override
    {
        if (const QByteArray why = qgetenv("CANTOMELLE_X11_UNAVAILABLE"); !why.isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("no X server could be started here: " + why.toStdString());
        if (qgetenv("DISPLAY").isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("no X server could be started here: run through scripts/x11-session");
        NoteSessionTest::SetUp();
    }
};

TEST_F(NoteFloatingStopX11Test, aScreenReaderFindsTheStopButtonByItsNameAndPressingItStopsTheNote)
{
    startRecording(NoteCaptureMode::bothSides);
    recordWords(QStringLiteral("the launch moves to March"));
    NoteFloatingControl control(session(), nullptr);
    control.show();
    ASSERT_EQ(control.stopButton().text(), QStringLiteral("Stop"));

    std::atomic<bool> done = false;
    std::atomic<bool> pressed = false;
    std::atomic<bool> givenUp = false;
    std::thread reader([&] {
        // The bridge lists a new window a moment after it is shown, later on a busy machine:
        // ask again until it is there or the test gives up.
        for (int attempt = 0; !givenUp && !pressed; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pressed = pressButtonNamed(QCoreApplication::applicationPid(), "Stop");
        }
        done = true;
    });
    // The bus and the bridge run in real time.
    test::processEventsUntil([&] { return done.load(); }, 30000);
    givenUp = true;
    reader.join();
    ASSERT_TRUE(pressed) << "no push button named Stop on the accessibility bus";
    ASSERT_TRUE(test::processEventsUntil([&] { return !session().isBusy(); }));
    EXPECT_EQ(session().phase(), NoteSession::Phase::review);
}

} // namespace
} // namespace cantomelle
