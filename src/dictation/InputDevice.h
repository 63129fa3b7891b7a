#pragma once

#include <QString>

#include <cstdint>

namespace cantomelle {

// One audio input device: the system's identifier for this run, its persistent UID (what the
// user's choice stores) and its name.
struct InputDevice {
    std::uint32_t id = 0;
    QString uid;
    QString name;

    bool operator==(const InputDevice&) const = default;
};

} // namespace cantomelle
