#pragma once

#include "personalize/CorrectionWindow.h"
#include "personalize/SpellingCorrection.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// What the alignment of one read spends at most on splitting changed stretches.
inline constexpr int kCorrectionSplitBudget = 48;

// One word of a text: a match of the learned-word pattern.
struct CorrectionWord {
    QString text;
    TextRange range;
};
std::vector<CorrectionWord> correctionWords(const QString& text);

// A stretch where the dictated and the present words differ: index runs [first, end) into
// the dictated words and into the present words.
struct CorrectionHunk {
    qsizetype dictatedFirst = 0;
    qsizetype dictatedEnd = 0;
    qsizetype presentFirst = 0;
    qsizetype presentEnd = 0;

    qsizetype dictatedCount() const { return dictatedEnd - dictatedFirst; }
    qsizetype presentCount() const { return presentEnd - presentFirst; }
    bool operator==(const CorrectionHunk&) const = default;
};

// The words the user corrected by hand in a read of the field (`text` with a caret at
// `selection`) against what `window` says was dictated there, in field order. Empty when
// the field no longer matches the window, on a selection, or when the change is more than
// a few plausible spelling fixes of dictated words.
std::vector<SpellingCorrection> diffCorrections(
    const QString& text, AccessibilityRange selection, int budget, const CorrectionWindow& window);

// The one corrected word of the dictated stretch when nothing else in it changed.
std::optional<SpellingCorrection> singleCorrection(const QString& text, const CorrectionWindow& window);

// The ways to give each present word of `hunk` a run of one to three dictated words that
// sounds or spells like it, using up exactly the hunk's dictated words; in the order found,
// shorter runs first.
std::vector<std::vector<CorrectionHunk>> correctionGroupings(const CorrectionHunk& hunk, const QString& inserted,
    const std::vector<CorrectionWord>& dictated, const std::vector<CorrectionWord>& present);

} // namespace cantomelle
