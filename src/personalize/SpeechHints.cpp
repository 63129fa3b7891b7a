/*
 * Builds one ranked hint list out of two phrase lists. Each phrase is cleaned by itself or
 * dropped, learned hints that the dictionary also holds are taken out, and the rest are laid end
 * to end by priority. A last pass skips repeats and stops at the cap, so position alone decides
 * which hints survive a small cap.
 */
#include "personalize/SpeechHints.h"

#include "personalize/PhoneticWordKeys.h"

#include <QSet>

#include <optional>

namespace cantomelle {

namespace {

constexpr std::size_t kLongestPhrase = 256;
constexpr qsizetype kMostWords = 6;
constexpr std::size_t kLongestHint = 64;
constexpr qsizetype kLearnedFirst = 20;

bool hasControlCharacter(const std::u32string& scalars)
{
    for (char32_t scalar : scalars) {
        const QChar::Category category = QChar::category(scalar);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

std::optional<QString> cleanedHint(const QString& phrase)
{
    // Tabs and line breaks are control characters, so a phrase holding one is dropped here rather
    // than split at it.
    const std::u32string scalars = DictionaryNearMatch::scalars(phrase);
    if (scalars.size() > kLongestPhrase || hasControlCharacter(scalars))
        return std::nullopt;
    const QString composed = phrase.normalized(QString::NormalizationForm_C);
    QStringList pieces;
    qsizetype start = -1;
    // Runs one step past the last character and treats that end as a space, so the final word is
    // closed too. The size test must come first to keep the index in range.
    for (qsizetype i = 0; i <= composed.size(); ++i) {
        const bool space = i == composed.size() || composed[i].isSpace();
        if (space && start >= 0) {
            pieces.append(composed.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    if (pieces.isEmpty() || pieces.size() > kMostWords)
        return std::nullopt;
    QString hint = pieces.join(u' ');
    if (DictionaryNearMatch::scalars(hint).size() > kLongestHint)
        return std::nullopt;
    return hint;
}

QStringList cleanedHints(const QStringList& phrases)
{
    QStringList hints;
    for (const QString& phrase : phrases) {
        if (std::optional<QString> hint = cleanedHint(phrase))
            hints.append(std::move(*hint));
    }
    return hints;
}

} // namespace

QStringList speechHintsFromWords(const QStringList& dictionaryPhrases, const QStringList& learnedPhrases, qsizetype cap)
{
    const QStringList dictionary = cleanedHints(dictionaryPhrases);
    QSet<QString> dictionaryKeys;
    for (const QString& hint : dictionary)
        dictionaryKeys.insert(hint.toLower());
    QStringList learned;
    for (const QString& hint : cleanedHints(learnedPhrases)) {
        // Filtered before the split at kLearnedFirst, so a word known to both lists keeps its
        // dictionary place and uses up no leading slot.
        if (!dictionaryKeys.contains(hint.toLower()))
            learned.append(hint);
    }

    // With 25 learned hints, 10 dictionary hints, no repeats and a cap of 30, the result is 20
    // learned and 10 dictionary hints; the last 5 learned ones fall off.
    QStringList order = learned.mid(0, kLearnedFirst);
    order += dictionary;
    order += learned.mid(kLearnedFirst);

    QStringList hints;
    QSet<QString> taken;
    for (const QString& hint : order) {
        if (hints.size() >= cap)
            break;
        if (!taken.contains(hint.toLower())) {
            taken.insert(hint.toLower());
            hints.append(hint);
        }
    }
    return hints;
}

} // namespace cantomelle
