#include "personalize/DictationWordPatterns.h"

#include "personalize/PhoneticWordKeys.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

#include <stdexcept>

namespace cantomelle::DictationWordPatterns {

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QStringView character)
{
    if (character == u"\t")
        return true;
    for (char32_t scalar : DictionaryNearMatch::scalars(character)) {
        if (QChar::category(scalar) != QChar::Separator_Space)
            return false;
    }
    return !character.isEmpty();
}

bool hasNonLetterOrNumber(QStringView text)
{
    for (char32_t scalar : DictionaryNearMatch::scalars(text)) {
        if (!QChar::isLetterOrNumber(scalar))
            return true;
    }
    return false;
}

// The platform's alphanumerics: letters, marks and numbers.
bool isAlphanumeric(QChar unit)
{
    return unit.isLetterOrNumber() || unit.isMark();
}

const QString& leadingGuard()
{
    static const QString guard = uR"re((?<![\p{L}\p{N}\p{M}]))re"_s;
    return guard;
}

const QString& trailingGuard()
{
    static const QString guard = uR"re((?![\p{L}\p{N}\p{M}]))re"_s;
    return guard;
}

QString body(QStringView form, bool allowComma)
{
    const QString separator = allowComma ? uR"re((?:[\p{Zs}\t]*,)?[\p{Zs}\t]+)re"_s : uR"re([\p{Zs}\t]+)re"_s;
    QString pattern;
    QStringView previous;
    bool inBlankRun = false;
    for (QStringView character : characters(form)) {
        if (isBlank(character)) {
            if (!inBlankRun)
                pattern += separator;
            inBlankRun = true;
        } else {
            inBlankRun = false;
            if (!previous.isEmpty() && isLowerCaseCharacter(previous) && isUpperCaseCharacter(character))
                pattern += u"(?:"_s + separator + u")?"_s;
            pattern += Regex::escapedPattern(character.toString());
        }
        previous = character;
    }
    return pattern;
}

} // namespace

QString build(QStringView form, bool allowComma)
{
    return leadingGuard() + body(form, allowComma) + trailingGuard();
}

std::optional<Regex> compile(QStringView form, bool allowComma)
{
    try {
        return Regex(leadingGuard() + u"(?i:"_s + body(form, allowComma) + u")"_s + trailingGuard());
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool shouldReplace(qsizetype location, qsizetype length, QStringView text, QStringView written)
{
    // A short form is never replaced where it ends a dotted name such as a domain.
    if (location > 1 && text[location - 1] == u'.' && !text[location - 2].isSurrogate()
        && isAlphanumeric(text[location - 2]))
        return false;
    const QStringView matched = text.mid(location, length);
    if (matched == written || containsUpperCase(written) || hasNonLetterOrNumber(written))
        return true;
    // A mixed-case form of an all-lower-case word stays as the user wrote it.
    return !(DictionaryNearMatch::isCamelCase(matched) && matched.compare(written, Qt::CaseInsensitive) == 0);
}

} // namespace cantomelle::DictationWordPatterns
