#include "personalize/DictationWordPatterns.h"

#include "personalize/PhoneticWordKeys.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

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

} // namespace

QString build(QStringView form, bool allowComma)
{
    const QString separator = allowComma ? uR"re((?:[\p{Zs}\t]*,)?[\p{Zs}\t]+)re"_s : uR"re([\p{Zs}\t]+)re"_s;
    QString body;
    QStringView previous;
    bool inBlankRun = false;
    for (QStringView character : characters(form)) {
        if (isBlank(character)) {
            if (!inBlankRun)
                body += separator;
            inBlankRun = true;
        } else {
            inBlankRun = false;
            if (!previous.isEmpty() && isLowerCaseCharacter(previous) && isUpperCaseCharacter(character))
                body += u"(?:"_s + separator + u")?"_s;
            body += Regex::escapedPattern(character.toString());
        }
        previous = character;
    }
    return uR"re((?<![\p{L}\p{N}\p{M}]))re"_s + body + uR"re((?![\p{L}\p{N}\p{M}]))re"_s;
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
