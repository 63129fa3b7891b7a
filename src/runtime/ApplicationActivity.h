#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

namespace cantomelle {

// Whether a window of the program is the active one, and a way to hear when that changes.
// The program answers from the application's state; tests drive it themselves.
struct ApplicationActivity {
    std::function<bool()> isActive;
    // Calls `changed` on `context`'s thread until `context` is destroyed.
    std::function<QMetaObject::Connection(QObject* context, std::function<void(bool active)> changed)> watch;
};

} // namespace cantomelle
