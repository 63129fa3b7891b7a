/*
 * Turns a GError into the accessibility code's result by searching its message for D-Bus error
 * names and timeout wordings; no error means success.
 */
#include "platform/linux/GErrorHolder.h"

#include <QString>

namespace cantomelle {

AccessibilityError GErrorHolder::code() const
{
    if (!error)
        return AccessibilityError::success;
    const QString message = QString::fromUtf8(error->message);
    // "imeout" matches both "Timeout" and "timeout".
    if (message.contains(QLatin1String("NoReply")) || message.contains(QLatin1String("imeout"))
        || message.contains(QLatin1String("timed out")))
        return AccessibilityError::cannotComplete;
    if (message.contains(QLatin1String("UnknownObject")) || message.contains(QLatin1String("ServiceUnknown")))
        return AccessibilityError::invalidElement;
    return AccessibilityError::failure;
}

} // namespace cantomelle
