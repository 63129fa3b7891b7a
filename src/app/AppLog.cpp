/*
 * Builds the program's logging category on first use, with info messages and above enabled.
 */
#include "app/AppLog.h"

#include "runtime/BundleInfo.h"

namespace cantomelle {

const QLoggingCategory& lcApp()
{
    // QLoggingCategory keeps only the pointer to its name, so the bytes must be static too.
    static const QByteArray name = (BundleInfo::bundleIdentifier() + QStringLiteral(".app")).toUtf8();
    static const QLoggingCategory category(name.constData(), QtInfoMsg);
    return category;
}

} // namespace cantomelle
