#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

struct RunningApplication {
    qint64 processIdentifier = 0;
    // The identifier the built-in tables use for this application, when known.
    std::optional<QString> bundleIdentifier;
    bool terminated = false;
    // Seconds since 2001-01-01 UTC.
    std::optional<double> launchDate;
    // The class of its frontmost window (X11's WM_CLASS), where the desktop names one.
    std::optional<QString> windowClass;
};

// The running applications and which one is in front. Main thread only.
class Workspace {
public:
    virtual ~Workspace() = default;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual std::optional<RunningApplication> runningApplication(qint64 processIdentifier) = 0;
    virtual qint64 currentProcessIdentifier() const = 0;
};

} // namespace cantomelle
