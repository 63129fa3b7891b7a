#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// A global shortcut: a key position (US layout: 0 is A, 2 is D, 49 Space) and a modifier
// mask (0x100 Command, 0x200 Shift, 0x800 Option, 0x1000 Control).
struct Shortcut {
    static constexpr quint32 command = 0x100;
    static constexpr quint32 shift = 0x200;
    static constexpr quint32 option = 0x800;
    static constexpr quint32 control = 0x1000;

    quint32 keyCode = 2;
    quint32 modifiers = control | option;

    bool operator==(const Shortcut&) const = default;

    // Ctrl+Alt+D.
    static Shortcut defaultShortcut() { return {}; }

    bool isValid() const;
    QString displayText() const;

    // The stored form: {"keyCode":…,"modifiers":…}.
    QByteArray toJson() const;
    // Nothing unless `data` is an object with both keys as unsigned 32-bit integers.
    static std::optional<Shortcut> fromJson(const QByteArray& data);
};

} // namespace cantomelle
