#pragma once

#include "input/shortcuts/DoubleTapKey.h"

#include <QList>
#include <QString>

#include <optional>

namespace cantomelle {

// Other software on this desktop that reacts to the double tap's key, and how to stop it.
// It only reads the desktop's settings, never changes them.
namespace ShortcutConflicts {

enum class Owner {
    // GNOME's Locate Pointer, which shows the pointer when Control is pressed alone.
    locatePointer,
};

struct Note {
    Owner owner = Owner::locatePointer;
    QString problem;
    QString fix;
    bool operator==(const Note&) const = default;
};

struct Environment {
    bool locatePointer = false;
    // The key Locate Pointer listens to; GNOME's default where the desktop names none.
    QString locatePointerKey = QStringLiteral("Control_L");
    bool operator==(const Environment&) const = default;
};

inline constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
inline constexpr const char* mutterSchema = "org.gnome.mutter";

// Synchronous, main thread. A schema or key the desktop lacks leaves its field as it starts.
Environment readEnvironment(const char* interfaceSchemaId = interfaceSchema, const char* mutterSchemaId = mutterSchema);

QList<Note> notes(DoubleTapKey key, const Environment& environment);

// Control when nothing else uses it here; the Globe key is never offered on this desktop.
std::optional<DoubleTapKey> recommendedKey(const Environment& environment);

} // namespace ShortcutConflicts

} // namespace cantomelle
