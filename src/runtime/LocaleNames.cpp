/*
 * Answers questions about locale identifiers by building an ICU locale from each and converting
 * ICU's text back to QString.
 */
#include "runtime/LocaleNames.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>

namespace cantomelle {

namespace {

icu::Locale icuLocale(const QString& identifier)
{
    return icu::Locale(identifier.toUtf8().constData());
}

QString fromIcu(const icu::UnicodeString& text)
{
    // Both types hold UTF-16, so the units are copied unchanged; the length is passed because the
    // buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString localeLanguageCode(const QString& identifier)
{
    return QString::fromLatin1(icuLocale(identifier).getLanguage());
}

QString localeLanguageTag(const QString& identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::string tag = icuLocale(identifier).toLanguageTag<std::string>(status);
    // ICU gives "und" for an undetermined language, which would lose what the caller passed in.
    if (U_FAILURE(status) || tag.empty() || tag == "und")
        return identifier;
    return QString::fromStdString(tag);
}

std::optional<QString> localeDisplayName(const QString& identifier, const QString& displayLocale)
{
    const icu::Locale locale = icuLocale(identifier);
    const icu::Locale display = icuLocale(displayLocale);
    const QString code = QString::fromLatin1(locale.getLanguage());
    icu::UnicodeString language;
    locale.getDisplayLanguage(display, language);
    // Without data for the language ICU echoes its code back.
    if (code.isEmpty() || fromIcu(language) == code)
        return std::nullopt;
    // Asked for only after the language proved to have a name, as ICU would otherwise build this
    // name from the bare code.
    icu::UnicodeString name;
    locale.getDisplayName(display, name);
    return fromIcu(name);
}

} // namespace cantomelle
