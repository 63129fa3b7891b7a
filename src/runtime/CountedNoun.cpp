#include "runtime/CountedNoun.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <QLocale>

#include <memory>

namespace cantomelle {

QString countedNoun(qint64 count, const QString& one, const QString& other)
{
    UErrorCode status = U_ZERO_ERROR;
    // The C locale writes English.
    const QLocale shown;
    const QString name = shown.language() == QLocale::C ? QStringLiteral("en") : shown.name();
    const icu::Locale locale(name.toUtf8().constData());
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    // Without the locale's rules, English's: only exactly one is singular.
    bool singular = count == 1;
    if (U_SUCCESS(status) && rules)
        singular = rules->select(static_cast<double>(count)) == icu::UnicodeString(u"one");
    return shown.toString(count) + QLatin1Char(' ') + (singular ? one : other);
}

} // namespace cantomelle
