#pragma once

#include <QtGlobal>

#include <optional>

namespace cantomelle {

// A process as /proc shows it.
struct ProcessInfo {
    bool alive = false;
    // Seconds since 2001-01-01 UTC.
    std::optional<double> launchDate;
    std::optional<qint64> parent;

    static ProcessInfo of(qint64 pid);
};

} // namespace cantomelle
