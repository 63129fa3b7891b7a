#include "store/LearnedWords.h"

#include "runtime/Regex.h"
#include "runtime/Text.h"
#include "store/LibraryError.h"

#include <set>

namespace cantomelle {

namespace {

const Regex& learnedWordPattern()
{
    static const Regex pattern(QStringLiteral("[\\p{L}\\p{M}]+(?:['\u2019\\-][\\p{L}\\p{M}]+)*"));
    return pattern;
}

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

void validatedLearnedWords(qint64 version, const std::vector<WordEntry>& words)
{
    if (version != 1 || words.size() > 500)
        throw LibraryFailure(LibraryError::unavailable);
    std::set<QUuid> ids;
    std::set<QString> writtenForms;
    for (const WordEntry& word : words) {
        const QString key = word.written.trimmed().toLower().normalized(QString::NormalizationForm_C);
        if (!ids.insert(word.id).second || !writtenForms.insert(key).second)
            throw LibraryFailure(LibraryError::unavailable);
    }
    for (const WordEntry& word : words) {
        if (!textEquals(word.spoken, word.written) || !learnableWords(word.written))
            throw LibraryFailure(LibraryError::unavailable);
    }
}

} // namespace cantomelle
