/*
 * Runs the take-back edits one at a time, feeding each shortened text into the next search, while
 * a map from current tokens to input tokens lets every edit be reported in the input's numbering.
 * Text, tokens and map move on together at the end of a pass, so a loop that stops early leaves
 * the last consistent result.
 */
#include "cleanup/SpokenTakeBack.h"

#include "cleanup/SpokenTakeBackEdit.h"
#include "runtime/Text.h"

#include <numeric>

namespace cantomelle::SpokenTakeBack {

namespace {

constexpr qsizetype kMaximumBytes = 5000;
constexpr int kMaximumPasses = 8;

QStringList nonBlank(const QStringList& terms)
{
    QStringList kept;
    for (const QString& term : terms) {
        if (!term.trimmed().isEmpty())
            kept << term;
    }
    return kept;
}

} // namespace

Context::Context(const QStringList& protectedTerms, bool keepsEveryWord)
    : m_terms(nonBlank(protectedTerms)), m_keepsEveryWord(keepsEveryWord)
{
}

EditedText applyEdits(const QString& text, const Context& context)
{
    EditedText result { text, {} };
    if (context.keepsEveryWord() || utf8Length(text) > kMaximumBytes)
        return result;
    TokenizedText current(text);
    // Input token number of every current token.
    std::vector<int> inputIndex(std::size_t(current.count()));
    std::iota(inputIndex.begin(), inputIndex.end(), 0);
    for (int pass = 0; pass < kMaximumPasses; ++pass) {
        std::optional<EditedPass> next = nextEdit(current, context.terms());
        if (!next)
            break;
        std::vector<int> shortened = inputIndex;
        // Slip and cue go, the follower stays: with slip 2 and follower 5, the map 0 1 2 3 4 5 6
        // becomes 0 1 5 6, and a later edit at token 2 is reported as input token 5.
        shortened.erase(shortened.begin() + next->edit.slip, shortened.begin() + next->edit.follower);
        TokenizedText edited(next->text);
        // A pass whose text no longer lines up with the token map would leave edits that
        // name the wrong words.
        if (std::size_t(edited.count()) != shortened.size())
            break;
        // Reads the map as it was before the erase, because the edit's numbers belong to the text
        // this pass started from.
        result.edits.push_back(
            { inputIndex[std::size_t(next->edit.slip)], inputIndex[std::size_t(next->edit.follower)] });
        result.text = next->text;
        current = std::move(edited);
        inputIndex = std::move(shortened);
    }
    return result;
}

} // namespace cantomelle::SpokenTakeBack
