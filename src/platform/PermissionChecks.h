#pragma once

#include "platform/SpeechAuthorization.h"

#include <QString>

#include <functional>
#include <optional>

namespace cantomelle {

// The microphone's authorisation, in the capture device's own order (restricted before denied,
// unlike AuthorizationStatus).
enum class CaptureAuthorization { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

// What the permission model reads on a desktop that asks for no permissions: whether a
// microphone is there and has opened, whether the speech model is installed, whether the
// session's accessibility is on, and whether typing into other applications can work. Main
// thread; the reads never wait on a device, a file or the bus, and every answer comes back on
// the main thread.
class PermissionChecks {
public:
    virtual ~PermissionChecks() = default;

    virtual CaptureAuthorization microphone() = 0;
    // Opens the default input once and closes it; `done` follows within 2 seconds.
    virtual void tryMicrophone(std::function<void()> done) = 0;
    // A dictation's microphone started.
    virtual void microphoneOpened() = 0;

    virtual AuthorizationStatus speech() = 0;

    virtual bool accessibilityEnabled() = 0;
    // False when the session has no accessibility bus to turn on.
    virtual bool accessibilityRunning() = 0;
    // Asks the session to turn accessibility on; `done` gets the answer within 2 seconds.
    virtual void turnOnAccessibility(std::function<void(bool enabled)> done) = 0;

    // Why the application cannot type into others here; nothing when it can.
    virtual std::optional<QString> typingUnavailable() const = 0;
};

} // namespace cantomelle
