#pragma once

#include "runtime/Regex.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace cantomelle {

// The word tokens of a text in text order: each word lowercased, with ’ replaced by '.
// "Don’t" and "don't" give one token; "e-mail" gives two, and so does "3.5".
QStringList wordTokens(const QString& text);

// The word tokens with every Han, Hiragana and Katakana character as a token of its own.
QStringList segmentedWordTokens(const QString& text);

// The text of every match of the pattern in the whole text, in order.
QStringList regexMatchRanges(const Regex& pattern, QStringView text);

// Signs in front of a number ("$", "-", "≈" …); a spoken take-back must never change them.
const Regex& numberSignPattern();

// A capital inside or throughout a word, or a capital word of one character: "iPhone",
// "NASA", "McKay" and "I", not "Paris".
bool hasUnusualCapitals(QStringView word);

namespace CleanupRepair {

// The one test that an edit keeps the spoken words: only capitals, punctuation, spacing,
// line breaks, the style of apostrophes and, in the English mode, hesitation words of the
// original may differ; every word in its order, quoted spans, numbers, emoji, symbols,
// links and addresses stay. Outside the English mode Han and kana characters are compared
// one by one and nothing may be missing.
bool keepsOriginalWords(const QString& original, const QString& edited, bool allowEnglishFillers);

} // namespace CleanupRepair

} // namespace cantomelle
