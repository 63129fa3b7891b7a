#pragma once

#include "runtime/Regex.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The repair of an edit against the spoken words. It sees a text as words with gaps of
// punctuation and white space between them; ranges count UTF-16 units of that text.
namespace cantomelle::CleanupRepair {

struct Word {
    TextRange range;
    // As written.
    QString text;
    // Lowercased with ’ replaced by ': two words are the same word when their keys are.
    QString key;

    bool operator==(const Word&) const = default;
};

using Words = QList<Word>;

// The lowercase form with straight apostrophes, as words are looked up in the word sets.
QString wordKey(QStringView text);

// Every match of the shared word pattern, in text order.
Words words(const QString& text);

// The text between two words of the text, the first before the second.
QStringView gapBetween(const QString& text, const Word& first, const Word& second);

// The text before the first word, between neighbours and after the last: one entry more
// than there are words.
QStringList gaps(const Words& words, const QString& text);

// The word at index + offset (offset 1 or -1) when only spaces and tabs, at least one,
// stand between the two.
std::optional<Word> adjacentWord(const Words& words, qsizetype index, int offset, const QString& text);

// Links, code, quotes and e-mail addresses, which no repair may touch.
std::vector<TextRange> protectedSpans(const QString& text);

// A longest common subsequence of two key lists as ascending (index in a, index in b)
// pairs; of two equal entries of a that could match, the later one is taken when that
// loses nothing.
std::vector<std::pair<qsizetype, qsizetype>> alignKeys(const QStringList& a, const QStringList& b);

} // namespace cantomelle::CleanupRepair
