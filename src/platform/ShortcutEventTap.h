#pragma once

#include "platform/ModifierTapEvent.h"

#include <memory>

namespace cantomelle {

// The modifier key a tap listens for.
enum class TapModifier { control, globe };

// One event the tap heard, and whether the application's own paste made it.
struct TapEvent {
    ModifierTapEvent event;
    bool fromOwnPaste = false;
};

// Told what a running tap hears, on the tap's own thread. It must return quickly and never
// wait for the main thread.
class TapListener {
public:
    virtual ~TapListener() = default;

    // Whether the tap is listening: true once it is set up, false when that failed or the
    // tap broke. A tap that broke ends its thread after saying so.
    virtual void tapAvailability(bool listening) = 0;
    // Gesture progress is void: events were lost while the tap was not listening.
    virtual void tapInterrupted() = 0;
    // True asks for the event to be hidden from other applications; taps that can only
    // listen pass it on all the same.
    virtual bool tapEvent(const TapEvent& event) = 0;
};

// A tap started for one key; stopping it wakes its thread, which then ends by itself.
class RunningTap {
public:
    virtual ~RunningTap() = default;
    // Returns at once; the listener hears nothing more once the thread saw it.
    virtual void stop() = 0;
};

// The whole session's keyboard and pointer events for the modifier double tap, heard on a
// thread of its own. The calling side is the main thread.
class ShortcutEventTap {
public:
    virtual ~ShortcutEventTap() = default;

    // False where no tap for `key` can work at all (no display, another session kind, a key
    // the display never reports): nothing should be started then.
    virtual bool canListen(TapModifier key) const = 0;
    // Starts a thread that listens for `key` and keeps `listener` alive while it runs.
    virtual std::unique_ptr<RunningTap> start(TapModifier key, std::shared_ptr<TapListener> listener) = 0;
    // Threads started here that have not ended yet.
    virtual int runningThreads() const = 0;
};

} // namespace cantomelle
