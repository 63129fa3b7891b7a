/*
 * Starts and stops the threads that listen for the Control key on X11. start() hands a new
 * X11TapLoop to a detached thread and returns a handle that shares one eventfd with it; writing to
 * that eventfd ends the loop. Nothing joins the thread, so stop() returns at once and the loop
 * ends a little later. The running count is shared with the threads, so it stays valid even if
 * this object is destroyed first.
 */
#include "platform/linux/X11ShortcutEventTap.h"

#include "platform/linux/X11TapLoop.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <thread>

namespace cantomelle {

namespace {

// The thread's name as the system shows it (at most 15 characters there).
constexpr char threadName[] = "Cantomelle shortcut";

class X11RunningTap final : public RunningTap {
public:
    explicit X11RunningTap(std::shared_ptr<FileDescriptor> stopEvent) : m_stopEvent(std::move(stopEvent)) {}
    ~X11RunningTap() override { stop(); }

    void stop() override
    {
        const quint64 one = 1;
        // The counter only grows, so a second stop changes nothing.
        [[maybe_unused]] const auto written = ::write(m_stopEvent->get(), &one, sizeof one);
    }

private:
    std::shared_ptr<FileDescriptor> m_stopEvent;
};

} // namespace

X11ShortcutEventTap::X11ShortcutEventTap(bool x11Session, QByteArray display, xcb_window_t pasteMarker)
    : m_x11Session(x11Session), m_display(std::move(display)), m_pasteMarker(pasteMarker)
{
}

bool X11ShortcutEventTap::canListen(TapModifier key) const
{
    return m_x11Session && key == TapModifier::control;
}

std::unique_ptr<RunningTap> X11ShortcutEventTap::start(TapModifier key, std::shared_ptr<TapListener> listener)
{
    auto stopEvent = std::make_shared<FileDescriptor>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!canListen(key) || !stopEvent->isOpen()) {
        listener->tapAvailability(false);
        return nullptr;
    }
    auto loop = std::make_shared<X11TapLoop>(m_display, m_pasteMarker, std::move(listener), stopEvent);
    m_running->fetch_add(1);
    std::thread([loop = std::move(loop), running = m_running]() mutable {
        // The system takes 15 characters and a terminating zero, so this becomes "Cantomelle
        // shor"; pthread_setname_np refuses a longer name.
        char name[16] = {};
        std::copy_n(threadName, sizeof name - 1, name);
        pthread_setname_np(pthread_self(), name);
        loop->run();
        // The loop held the listener until here.
        loop.reset();
        // Lowered only after the loop is destroyed, so a thread no longer counted has let go of
        // its listener.
        running->fetch_sub(1);
    }).detach();
    return std::make_unique<X11RunningTap>(std::move(stopEvent));
}

} // namespace cantomelle
