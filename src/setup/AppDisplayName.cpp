/*
 * Looks the shown name up in the bundle information and falls back to a fixed one when the key
 * gives no value.
 */
#include "setup/AppDisplayName.h"

#include "runtime/BundleInfo.h"

namespace cantomelle {

QString appDisplayName()
{
    return BundleInfo::value(QStringLiteral("CFBundleDisplayName")).value_or(QStringLiteral("Cantomelle"));
}

} // namespace cantomelle
