/*
 * Gives each double-tap key its display name, with an empty string for off or a value outside the
 * enum.
 */
#include "input/shortcuts/DoubleTapKey.h"

namespace cantomelle {

QString doubleTapKeyName(DoubleTapKey key)
{
    switch (key) {
    case DoubleTapKey::off:
        return {};
    case DoubleTapKey::control:
        return QStringLiteral("Control");
    case DoubleTapKey::globe:
        return QStringLiteral("Globe");
    }
    return {};
}

} // namespace cantomelle
