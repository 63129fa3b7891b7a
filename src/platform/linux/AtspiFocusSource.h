#pragma once

#include "platform/Accessibility.h"
#include "platform/linux/GObjectPtr.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace cantomelle {

// What a read of an application's focused element gives: the element (a reference of its
// own), or why there is none.
struct AtspiFocusRead {
    GObjectPtr<AtspiAccessible> element;
    AccessibilityError error = AccessibilityError::noValue;
};

// Knows the focused element of each application from the desktop's focus and window events
// instead of walking the application's tree at every read. It keeps the last element each
// application (by its bus connection) said was focused, and checks it still is when asked;
// only an application it has heard nothing usable from is walked, through libatspi's cache.
// A window that loses its activation while its application stays in front (the grab of a
// global shortcut's keys does this to GTK applications and Firefox until the keys are let go)
// gives its focus back a moment later, some naming a panel first: a read in between waits,
// boundedly, for the element focused before to be focused again.
// Lives on the client's accessibility thread: its listener runs there, between jobs and
// inside the calls that wait for a reply, and so do its reads.
class AtspiFocusSource {
public:
    AtspiFocusSource() = default;
    // Stops listening: on the accessibility thread.
    ~AtspiFocusSource();
    AtspiFocusSource(const AtspiFocusSource&) = delete;
    AtspiFocusSource& operator=(const AtspiFocusSource&) = delete;

    // Starts listening, once the thread's connection is open.
    void listen();
    // The focused element of `application`; each call waits at most `timeoutMilliseconds`.
    AtspiFocusRead focusedIn(AtspiAccessible* application, int timeoutMilliseconds);

private:
    enum class Check { focused, notFocused, gone, unanswered };

    struct Known {
        QByteArray busName;
        GObjectPtr<AtspiAccessible> focused;
        GObjectPtr<AtspiAccessible> activeWindow;
        // What was focused when a window of the application lost its activation, until it is
        // focused again or `returnBy` passes.
        GObjectPtr<AtspiAccessible> returning;
        QDeadlineTimer returnBy;
    };

    static void onEvent(AtspiEvent* event, void* self);
    void take(const AtspiEvent& event);
    // The entry of `busName`, made (and put first) when `make` is true; null otherwise.
    Known* known(const QByteArray& busName, bool make);
    void forget(const QByteArray& busName, AtspiAccessible* element);
    static Check check(AtspiAccessible* element, int timeoutMilliseconds);
    // Hands the listener the events that came in and have not been dispatched yet.
    static void takeWaitingEvents();
    bool awaitsReturn(const QByteArray& busName);
    // Waits, taking events, while the application gives its focus back: the element focused
    // before once it is focused again; null once it said so itself (it is the focused one),
    // it is gone, the application did not answer, or the wait's bound passed.
    GObjectPtr<AtspiAccessible> awaitReturn(const QByteArray& busName, int timeoutMilliseconds);
    AtspiFocusRead walk(AtspiAccessible* application, GObjectPtr<AtspiAccessible> activeWindow,
                        int timeoutMilliseconds);

    AtspiEventListener* m_listener = nullptr;
    // Most recently heard from first.
    std::vector<Known> m_known;
};

} // namespace cantomelle
