/*
 * Judges the word at the end of a text by walking backwards over its letters and full stops, one
 * user-perceived character at a time. The shape of the run found is tested first, and a fixed word
 * list settles what is left.
 */
#include "cleanup/Abbreviations.h"

#include "runtime/Text.h"

#include <QSet>
#include <QString>

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

const QSet<QString>& sentenceAbbreviations()
{
    static const QSet<QString> words{
        u"mr"_s,   u"mrs"_s,    u"ms"_s,    u"mx"_s,  u"dr"_s,  u"prof"_s, u"sr"_s,   u"jr"_s,  u"st"_s,
        u"mt"_s,   u"ft"_s,     u"vs"_s,    u"etc"_s, u"inc"_s, u"ltd"_s,  u"co"_s,   u"corp"_s, u"dept"_s,
        u"approx"_s, u"no"_s,   u"vol"_s,   u"fig"_s, u"gen"_s, u"gov"_s,  u"sen"_s,  u"rep"_s, u"lt"_s,
        u"col"_s,  u"sgt"_s,    u"capt"_s,  u"rev"_s, u"hon"_s, u"ave"_s,  u"blvd"_s, u"rd"_s,  u"al"_s,
        u"cf"_s,   u"jan"_s,    u"feb"_s,   u"aug"_s, u"sept"_s, u"oct"_s, u"nov"_s,  u"dec"_s, u"mon"_s,
        u"tues"_s, u"wed"_s,    u"thurs"_s, u"fri"_s, u"pm"_s,  u"est"_s,
    };
    return words;
}

// Looks at the first code point only, so a letter followed by combining marks still counts. The
// view must not be empty, because its first unit is read unconditionally.
bool isLetterCharacter(QStringView character)
{
    const char32_t point = character.size() >= 2 && character[0].isHighSurrogate()
        ? QChar::surrogateToUcs4(character[0], character[1])
        : character[0].unicode();
    return QChar::isLetter(point);
}

} // namespace

bool wordBeforeIsAbbreviation(QStringView text)
{
    qsizetype start = text.size();
    qsizetype characters = 0;
    while (start > 0) {
        const qsizetype length = lastGraphemeLength(text.first(start));
        const QStringView character = text.mid(start - length, length);
        if (character != u"." && !isLetterCharacter(character))
            break;
        start -= length;
        ++characters;
    }
    const QStringView word = text.mid(start);
    // A text that is empty or ends in a digit or blank, such as "room 5", leaves no run to judge.
    if (word.isEmpty())
        return false;
    if (word.contains(u'.') || characters == 1)
        return true;
    // The list holds lower-case entries without full stops, so "Sept" is looked up as "sept".
    return sentenceAbbreviations().contains(word.toString().toLower());
}

} // namespace cantomelle
