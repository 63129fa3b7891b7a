/*
 * Compares, measures, cuts and folds Unicode text by the characters a reader sees where UTF-16
 * units would mislead. Counting and cutting walk two ICU break iterators kept per thread, one for
 * characters and one for words; each function sets its own text on the iterator before it reads a
 * boundary. Where no iterator could be made, the functions fall back to UTF-16 units, except
 * countWords, which answers 0.
 */
#include "runtime/Text.h"

#include <unicode/brkiter.h>
#include <unicode/ubrk.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace cantomelle {

bool textEquals(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Composed forms match é held as U+00E9 with e followed by U+0301. Equal code units return
    // above, which spares them two normalizations.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool textEquals(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || textEquals(*a, *b));
}

bool textEquals(const std::vector<QString>& a, const std::vector<QString>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QString& x, const QString& y) { return textEquals(x, y); });
}

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A pair is two units but one scalar, so the low half is skipped; a half alone counts
            // three bytes below. The text a, é, €, U+1F600 makes 1 + 2 + 3 + 4 = 10 bytes from
            // five units.
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

namespace {

// One iterator per thread: making one costs far more than a short text's walk.
icu::BreakIterator* characterBreaks()
{
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // A failure is kept as null for the life of the thread and not tried again, so callers
        // must test the pointer.
        return U_FAILURE(status) ? nullptr : std::move(it);
    }();
    return iterator.get();
}

icu::BreakIterator* wordBreaks()
{
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        return U_FAILURE(status) ? nullptr : std::move(it);
    }();
    return iterator.get();
}

// Wraps the text without copying it. The iterator goes on referring to the string given to
// setText, so a caller holds this result in a named local until its last step, and the text must
// live as long.
icu::UnicodeString aliasOf(QStringView text)
{
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

// Between two ASCII units there is always a character break, except inside CR LF.
bool asciiBreakBetween(char16_t before, char16_t after)
{
    return before < 0x80 && after < 0x80 && !(before == u'\r' && after == u'\n');
}

} // namespace

qsizetype graphemeCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    icu::BreakIterator* it = characterBreaks();
    if (!it)
        return text.size();
    const icu::UnicodeString input = aliasOf(text);
    it->setText(input);
    qsizetype count = 0;
    // Each step lands on the end of a character, and the start at 0 is not counted: e, U+0301, x
    // gives 2, then 3, so two characters.
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
        ++count;
    return count;
}

QString prefixGraphemes(const QString& text, qsizetype count)
{
    if (count <= 0)
        return QString();
    // A character takes at least one unit, so a text with no more units than count needs no walk.
    if (text.size() <= count)
        return text;
    icu::BreakIterator* it = characterBreaks();
    if (!it)
        return prefixUtf16(text, count);
    const icu::UnicodeString input = aliasOf(text);
    it->setText(input);
    int32_t end = it->first();
    for (qsizetype i = 0; i < count; ++i) {
        const int32_t next = it->next();
        if (next == icu::BreakIterator::DONE)
            return text;
        end = next;
    }
    return text.left(end);
}

qsizetype countWords(QStringView text)
{
    if (text.isEmpty())
        return 0;
    icu::BreakIterator* it = wordBreaks();
    if (!it)
        return 0;
    const icu::UnicodeString input = aliasOf(text);
    it->setText(input);
    qsizetype count = 0;
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) {
        // Spaces and punctuation are segments too, with a status below this limit: "Hi, you!" has
        // five segments and counts two.
        if (it->getRuleStatus() >= UBRK_WORD_NONE_LIMIT)
            ++count;
    }
    return count;
}

qsizetype firstGraphemeLength(QStringView text)
{
    if (text.size() <= 1)
        return text.size();
    if (asciiBreakBetween(text[0].unicode(), text[1].unicode()))
        return 1;
    icu::BreakIterator* it = characterBreaks();
    if (!it)
        return 1;
    const icu::UnicodeString input = aliasOf(text);
    it->setText(input);
    const int32_t end = it->following(0);
    return end == icu::BreakIterator::DONE ? text.size() : end;
}

qsizetype lastGraphemeLength(QStringView text)
{
    const qsizetype n = text.size();
    if (n <= 1)
        return n;
    if (asciiBreakBetween(text[n - 2].unicode(), text[n - 1].unicode()))
        return 1;
    icu::BreakIterator* it = characterBreaks();
    if (!it)
        return 1;
    const icu::UnicodeString input = aliasOf(text);
    it->setText(input);
    // This is the last boundary before the end: a text ending in CR LF gives n - 2, so a length of
    // 2.
    const int32_t start = it->preceding(int32_t(n));
    return start == icu::BreakIterator::DONE ? n : n - start;
}

// The views point into the caller's text and are valid only while its storage lives.
std::vector<QStringView> characters(QStringView text)
{
    std::vector<QStringView> list;
    icu::BreakIterator* it = characterBreaks();
    if (!it) {
        for (qsizetype i = 0; i < text.size(); ++i)
            list.push_back(text.mid(i, 1));
        return list;
    }
    const icu::UnicodeString input(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    it->setText(input);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        list.push_back(text.mid(start, end - start));
    return list;
}

namespace {

// The one scalar of a character, or nothing when it has several.
std::optional<char32_t> singleScalar(QStringView character)
{
    if (character.size() == 1)
        return character[0].unicode();
    if (character.size() == 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return std::nullopt;
}

} // namespace

bool isUpperCaseCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    if (const std::optional<char32_t> scalar = singleScalar(character))
        return u_isUUppercase(UChar32(*scalar));
    // Several scalars are judged by mapping the whole character. The second half rejects what has
    // no case, which both mappings leave alone: E with U+0301 passes, a flag emoji does not.
    return character.toString().toUpper() == character && character.toString().toLower() != character;
}

bool isLowerCaseCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    if (const std::optional<char32_t> scalar = singleScalar(character))
        return u_isULowercase(UChar32(*scalar));
    return character.toString().toLower() == character && character.toString().toUpper() != character;
}

bool containsUpperCase(QStringView text)
{
    for (QStringView character : characters(text)) {
        if (isUpperCaseCharacter(character))
            return true;
    }
    return false;
}

QString foldCaseAndDiacritics(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (QChar c : decomposed) {
        // Decomposition has split É into E and U+0301, so dropping the mark leaves E, folded below
        // to e. The result can differ in length, so its positions do not map back to the input.
        if (c.category() != QChar::Mark_NonSpacing)
            stripped.append(c);
    }
    return stripped.toCaseFolded().normalized(QString::NormalizationForm_C);
}

QString prefixUtf16(const QString& text, qsizetype maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    qsizetype cut = std::max<qsizetype>(0, maxUnits);
    // A cut after a high surrogate would leave half a pair: for a followed by an emoji, a limit of
    // 2 steps back to 1 and gives a alone.
    if (cut > 0 && text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace cantomelle
