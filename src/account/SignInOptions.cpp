/*
 * Reads the sign-in settings from a variant map. The Google flag comes first, and the client
 * identifier is looked at only when it is on; an identifier that GoogleClient refuses leaves the
 * flag on and the client absent.
 */
#include "account/SignInOptions.h"

#include <QMetaType>

#include <cmath>

namespace cantomelle {

namespace {

bool flag(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    // Chosen by the stored type, so a missing key, which gives an invalid variant, ends in the
    // default branch.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // NaN compares unequal to zero and would otherwise switch the flag on.
        return !std::isnan(number) && number != 0.0;
    }
    case QMetaType::QString: {
        const QString word = value.toString().trimmed().toLower();
        return word == QLatin1String("yes") || word == QLatin1String("true") || word == QLatin1String("1");
    }
    default:
        return false;
    }
}

} // namespace

SignInOptions SignInOptions::make(const QVariantMap& info, const QString& clientDomain)
{
    SignInOptions options;
    options.google = flag(info, QStringLiteral("CantomelleSignInWithGoogle"));
    const QVariant clientID = info.value(QStringLiteral("CantomelleGoogleClientID"));
    // The type is tested because toString would also turn a number into text.
    if (options.google && clientID.typeId() == QMetaType::QString)
        options.googleClient = GoogleClient::make(clientID.toString(), clientDomain);
    return options;
}

} // namespace cantomelle
