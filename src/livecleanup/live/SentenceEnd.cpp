#include "livecleanup/live/SentenceEnd.h"

#include "cleanup/Abbreviations.h"
#include "livecleanup/live/TailCharacters.h"
#include "runtime/Text.h"

#include <vector>

namespace cantomelle {

namespace {

bool isEndMark(QStringView character)
{
    return character == u"." || character == u"!" || character == u"?";
}

bool isClosingMark(QStringView character)
{
    return character == u"\"" || character == u"”" || character == u"’" || character == u")" || character == u"]";
}

} // namespace

std::optional<qsizetype> lastSentenceEnd(QStringView text)
{
    const std::vector<QStringView> list = characters(text);
    const std::size_t count = list.size();
    // The first letter or digit at or after each character, so that every end mark finds
    // the word after it without scanning the rest of the text again.
    std::vector<std::size_t> nextWord(count + 1, count);
    for (std::size_t i = count; i-- > 0;)
        nextWord[i] = tail::isLetterOrDigit(list[i]) ? i : nextWord[i + 1];

    std::optional<qsizetype> last;
    std::size_t i = 0;
    while (i < count) {
        if (!isEndMark(list[i])) {
            ++i;
            continue;
        }
        std::size_t after = i + 1;
        while (after < count && isClosingMark(list[after]))
            ++after;
        const bool ends = after < count && tail::isWhitespace(list[after]) && nextWord[after] < count
            && !isLowerCaseCharacter(list[nextWord[after]])
            && !(list[i] == u"." && wordBeforeIsAbbreviation(text.first(list[i].data() - text.data())));
        if (!ends) {
            ++i;
            continue;
        }
        last = list[after].data() - text.data();
        i = after;
    }
    return last;
}

} // namespace cantomelle
