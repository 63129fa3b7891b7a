/*
 * Classifies user-perceived characters: letter, digit and white space go by the first scalar,
 * while combining marks are looked for in the whole character. The offset helpers step through a
 * text in the same units, so they do not stop inside a surrogate pair.
 */
#include "livecleanup/live/TailCharacters.h"

#include "dictation/PreviewTextChecks.h"
#include "runtime/Text.h"

#include <QChar>

namespace cantomelle::tail {

namespace {

// Needs a character that is not empty, because the first unit is read without a test; the callers
// here check that first. An unpaired surrogate comes back as its own value.
char32_t firstScalar(QStringView character)
{
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

} // namespace

bool isLetterOrDigit(QStringView character)
{
    return !character.isEmpty() && QChar::isLetterOrNumber(firstScalar(character));
}

bool isWhitespace(QStringView character)
{
    return !character.isEmpty() && QChar::isSpace(firstScalar(character));
}

bool hasCombiningMark(QStringView character)
{
    return containsNonBaseCharacter(character.toString());
}

bool isLetterDigitOrMark(QStringView character)
{
    return isLetterOrDigit(character) || hasCombiningMark(character);
}

std::vector<qsizetype> characterStarts(QStringView text)
{
    std::vector<qsizetype> starts;
    for (QStringView character : characters(text))
        starts.push_back(character.data() - text.data());
    // With the closing length, character i always spans starts[i] to starts[i + 1]; an empty text
    // gives just 0.
    starts.push_back(text.size());
    return starts;
}

qsizetype skipWhitespace(QStringView text, qsizetype from)
{
    qsizetype position = from;
    while (position < text.size()) {
        const qsizetype length = firstGraphemeLength(text.mid(position));
        if (!isWhitespace(text.mid(position, length)))
            break;
        position += length;
    }
    return position;
}

} // namespace cantomelle::tail
