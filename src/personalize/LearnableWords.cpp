#include "personalize/LearnableWords.h"

#include "runtime/Text.h"

namespace cantomelle {

namespace {

bool hasLetter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLetter() || text[i].isMark())
            return true;
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            const char32_t scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            if (QChar::isLetter(scalar) || QChar::isMark(scalar))
                return true;
            ++i;
        }
    }
    return false;
}

} // namespace

const Regex& learnedWordPattern()
{
    static const Regex pattern(QStringLiteral("[\\p{L}\\p{M}]+(?:['\u2019\\-][\\p{L}\\p{M}]+)*"));
    return pattern;
}

bool learnableWords(const QString& text)
{
    const qsizetype characters = graphemeCount(text);
    if (characters < 2 || characters > 64)
        return false;
    const std::vector<RegexMatch> matches = learnedWordPattern().allMatches(text);
    if (matches.size() != 1 || matches.front().range() != TextRange { 0, text.size() })
        return false;
    return hasLetter(text);
}

} // namespace cantomelle
