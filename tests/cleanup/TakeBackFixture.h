#pragma once

#include "cleanup/SpokenTakeBackOccurrence.h"
#include "cleanup/SpokenTakeBackPairing.h"
#include "cleanup/SpokenTakeBackToken.h"

#include "TextPrinter.h"

#include <QStringList>

#include <optional>

namespace cantomelle::test {

// The number of the nth token (from 0) whose text is `word`; -1 when there is none.
inline int tokenNumber(const SpokenTakeBack::TokenizedText& text, QStringView word, int nth = 0)
{
    for (int i = 0; i < text.count(); ++i) {
        if (text.token(i).text == word && nth-- == 0)
            return i;
    }
    return -1;
}

// The texts of the tokens, from `first` up to, not including, `end`.
inline QString tokenTexts(const SpokenTakeBack::TokenizedText& text, int first, int end)
{
    QStringList words;
    for (int i = first; i < end; ++i)
        words << text.token(i).text;
    return words.join(u' ');
}

// The bounds a take-back at the text's first cue would search: from the text's start to
// its end, with the cue's neighbours as the slip's last word and the follower.
inline SpokenTakeBack::PairingBounds boundsAroundFirstCue(const SpokenTakeBack::TokenizedText& text)
{
    const SpokenTakeBack::Occurrence cue = SpokenTakeBack::occurrences(text).at(0);
    return { 0, cue.first, cue.last + 1, text.count() - 1 };
}

// A pairing written as its slip and replacement ("Tuesday → Wednesday").
inline QString describe(const SpokenTakeBack::TokenizedText& text,
    const std::optional<SpokenTakeBack::Pairing>& pairing, const SpokenTakeBack::PairingBounds& bounds)
{
    if (!pairing)
        return QStringLiteral("none");
    return tokenTexts(text, pairing->slipStart, bounds.slipEnd) + QStringLiteral(" → ")
        + tokenTexts(text, bounds.follower, pairing->replacementEnd + 1);
}

} // namespace cantomelle::test
