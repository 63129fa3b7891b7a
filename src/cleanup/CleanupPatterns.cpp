/*
 * Holds the regular expressions and pattern fragments used for cleanup, each built once in a
 * function-local static. The greeting pattern is put together from smaller fragments, so a change
 * to the title words or greeting words reaches it through them.
 */
#include "cleanup/CleanupPatterns.h"

#include "cleanup/CleanupWordSets.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

const Regex& wordPattern()
{
    // An apostrophe counts only between letters or digits: "don't" is one match, while "dogs'"
    // matches as "dogs".
    static const Regex pattern(uR"re([\p{L}\p{N}]+(?:['’][\p{L}\p{N}]+)*)re"_s);
    return pattern;
}

const Regex& emailAddressPattern()
{
    static const Regex pattern(uR"re([\p{L}\p{N}\p{M}._%+-]+@[\p{L}\p{N}\p{M}.-]+\.[\p{L}\p{M}]{2,})re"_s);
    return pattern;
}

bool startsWithEmailAddress(QStringView text)
{
    // Repeats the e-mail expression with an anchor in front, so the two must be changed together.
    static const Regex pattern(uR"re(^(?:[\p{L}\p{N}\p{M}._%+-]+@[\p{L}\p{N}\p{M}.-]+\.[\p{L}\p{M}]{2,}))re"_s);
    return pattern.matches(text);
}

const Regex& protectedSpanPattern()
{
    // The lookarounds on straight single quotes keep the apostrophe in "don't" from opening a
    // quoted passage.
    static const Regex pattern(uR"re(https?://\S+|www\.\S+|`[^`]*`|"[^"]*"|“[^”]*”|‘[^’]*’|(?<!\p{L})'[^']*'(?!\p{L}))re"_s,
                               Regex::CaseInsensitive);
    return pattern;
}

const Regex& spokenQuotePattern()
{
    static const Regex pattern(uR"re(\bquote\b[\s\S]*?(?:\bunquote\b|\bend quote\b|$))re"_s, Regex::CaseInsensitive);
    return pattern;
}

const QString& honorificTitles()
{
    static const QString text = u"(?:"_s + titleWords().join(u'|') + uR"re()\.)re"_s;
    return text;
}

const QString& greetingWordClause()
{
    static const QString text = uR"re((?i:thanks|thank|just|following|checking|welcome|please|sorry|i|we|can)\b)re"_s;
    return text;
}

const QString& greetingTitleClause()
{
    static const QString text = honorificTitles() + uR"re([ \t]+(?!)re"_s + greetingWordClause() + u")"_s;
    return text;
}

const QString& greetingNameGuard()
{
    static const QString text =
        u"(?!"_s + honorificTitles() + uR"re((?![ \t]+)re"_s + greetingWordClause() + u"))"_s;
    return text;
}

const Regex& greetingPeriodPattern()
{
    // The guard stops a title from passing as the whole name. "Hi Dr. Smith we met" does not match
    // at "Dr.", while "Hi Dr. Smith. We met" gives "Hi Dr. Smith" as group 1.
    static const Regex pattern = [] {
        const QString name = greetingNameGuard() + uR"re(\p{Lu}[\p{L}\p{M}'’-]*)re"_s;
        return Regex(uR"re(^([ \t]*(?i:hey|hi|hello)[ \t]+(?:)re"_s + greetingTitleClause() + u")?(?:"_s + name
                     + uR"re(|(?i:team|everyone|everybody|all|guys|folks|there|friends))(?:[ \t]+)re"_s + name
                     + uR"re(){0,2})\.([ \t]*\n\s*|[ \t]+)(?=\S))re"_s);
    }();
    return pattern;
}

} // namespace cantomelle
