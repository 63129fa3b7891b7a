#pragma once

#include "platform/Accessibility.h"
#include "runtime/Regex.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// The longest field and the longest dictated text the correction learning looks at, in
// UTF-16 units.
inline constexpr qsizetype kCorrectionFieldLimit = 32768;
inline constexpr qsizetype kCorrectionInsertedLimit = 8192;

// What a field should hold around a dictated insertion.
struct CorrectionWindow {
    QString before;
    // The dictated text as it was typed, or as it was found in the field.
    QString inserted;
    QString after;
    // `before` is empty and `after` is one line feed: a field that keeps a trailing line
    // break of its own.
    bool placeholderNewline = false;

    bool operator==(const CorrectionWindow&) const = default;
};

// From the field's text before the insertion, the selection the dictated text replaced and
// the text typed. None when the dictated text runs into a word, number, address or path.
std::optional<CorrectionWindow> makeCorrectionWindow(
    const QString& field, AccessibilityRange range, const QString& inserted);

// From a read of the field after an insertion that was not confirmed: the typed text must
// occur exactly once (line breaks and no-break spaces folded) and end at the caret.
std::optional<CorrectionWindow> makeCorrectionWindowFromRead(
    const QString& field, AccessibilityRange selection, const QString& inserted);

// Line breaks (runs of them, CR LF included) become one line feed and no-break spaces a
// space; `sources[i]` is where unit i of `text` came from in the source text.
struct CorrectionMatchText {
    QString text;
    std::vector<TextRange> sources;
};
CorrectionMatchText normalizedForCorrectionMatch(const QString& text);

} // namespace cantomelle
