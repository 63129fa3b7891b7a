/*
 * Turns the kind of a failed archive check into a fixed sentence, adding the stored detail for a
 * code signature failure alone.
 */
#include "updates/ArchiveCheckFailure.h"

namespace cantomelle {

QString ArchiveCheckFailure::text() const
{
    // Each enumerator returns its own text and there is no default, so a compiler that warns about
    // unhandled enumerators will point here when a kind is added.
    switch (kind) {
    case Kind::codeSignature:
        return QStringLiteral("the app in the update fails the Developer ID requirement: ") + detail;
    case Kind::unreadable:
        return QStringLiteral("the update archive cannot be read");
    case Kind::tooLarge:
        return QStringLiteral("the update archive is larger than allowed");
    case Kind::length:
        return QStringLiteral("the update archive length differs from the feed");
    case Kind::signature:
        return QStringLiteral("the update archive EdDSA signature does not verify");
    case Kind::extraction:
        return QStringLiteral("the update archive could not be unpacked");
    case Kind::layout:
        return QStringLiteral("the update archive must hold exactly one Cantomelle folder");
    case Kind::bundleIdentifier:
        return QStringLiteral("the app in the update has another bundle identifier");
    case Kind::version:
        return QStringLiteral("the app in the update has another build number than the feed");
    }
    // Reached only if kind holds a value that is none of the enumerators.
    return QString();
}

} // namespace cantomelle
