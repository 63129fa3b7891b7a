#pragma once

#include "platform/linux/FrameEventFilter.h"
#include "platform/linux/FrontmostFrame.h"

#include <functional>
#include <memory>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

class QObject;

namespace cantomelle {

// Tells a FrontmostFrame on the main thread which application's frame is active, from the
// desktop's window and focus events: once at the start by looking for an active frame, then at
// each activation, deactivation and focus given of an application not already in front. An
// application's window may activate before its toolkit's bridge is on the bus, which then
// tells nothing of it: each application's frames are looked at again once it registers. Lives
// on the client's accessibility thread.
class AtspiFrameSource {
public:
    explicit AtspiFrameSource(std::weak_ptr<FrontmostFrame> frame) : m_frame(std::move(frame)) { }
    // Stops listening: on the accessibility thread.
    ~AtspiFrameSource();
    AtspiFrameSource(const AtspiFrameSource&) = delete;
    AtspiFrameSource& operator=(const AtspiFrameSource&) = delete;

    // Starts listening, once the thread's connection is open, and looks for the active frame.
    void listen();

private:
    enum class Resolution { delivered, notInFront, unreadable };

    static void onEvent(AtspiEvent* event, void* self);
    void take(const AtspiEvent& event);
    // Reads the frame's process and application, outside the listener: it may run inside
    // another call, where nothing may be asked. `attempt` counts the reads before.
    void resolveLater(AtspiAccessible* source, bool isFrame, int attempt = 0);
    void deactivateLater(AtspiAccessible* source);
    void readApplicationLater(AtspiAccessible* application, int attempt = 0);
    // `source` is an active frame, or an element given the focus.
    Resolution resolve(AtspiAccessible* source, bool isFrame);
    void scan();
    // Tells the application's active frame, if it has one.
    Resolution readActiveFrame(AtspiAccessible* application);
    void deliver(std::function<void(FrontmostFrame&)> change) const;

    std::weak_ptr<FrontmostFrame> m_frame;
    FrameEventFilter m_filter;
    AtspiEventListener* m_listener = nullptr;
    // The thread's context for the deferred reads: they go with it.
    std::unique_ptr<QObject> m_context;
};

} // namespace cantomelle
