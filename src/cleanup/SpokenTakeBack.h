#pragma once

#include "cleanup/SpokenTakeBackProtectedTerms.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Spoken take-backs: self-corrections said while dictating ("on Tuesday, no wait,
// Wednesday", "scratch that"). A cue marks one; the edit removes the words taken back
// (the slip) with the cue, so that the words after the cue stand in their place. Words the
// machinery cannot pair with a replacement stay as spoken. English only; pure functions.
namespace cantomelle::SpokenTakeBack {

// What a cleanup is handed when take-backs are on; no context means they are off.
class Context {
public:
    // Keeps, in order and unchanged, the terms that are not blank.
    Context(const QStringList& protectedTerms, bool keepsEveryWord);

    // Phrases no edit may touch: the spoken and written form of every dictionary word.
    const QStringList& protectedTerms() const { return m_terms.terms(); }
    // No edit is made at all.
    bool keepsEveryWord() const { return m_keepsEveryWord; }
    // The terms with their patterns, compiled once for every use of this context.
    const ProtectedTerms& terms() const { return m_terms; }

private:
    ProtectedTerms m_terms;
    bool m_keepsEveryWord = false;
};

// Token numbers of the input text that an edit removed: from `lower` up to, not including,
// `upper` (the first word kept after the cue).
struct TokenRun {
    int lower = 0;
    int upper = 0;

    bool operator==(const TokenRun&) const = default;
};

struct EditedText {
    QString text;
    std::vector<TokenRun> edits;
};

// Applies up to 8 take-backs, one per pass, and reports each by the input's token numbers.
// Texts over 5000 UTF-8 bytes, and every text when keepsEveryWord is set, come back as
// they are.
EditedText applyEdits(const QString& text, const Context& context);

// The spoken text with exactly those of its take-backs removed that the cleaned text has
// carried out, so that the cleaned text can be checked against it; nothing when the
// cleaned text is not the spoken words minus some take-backs, or carries out none.
std::optional<QString> applyToCleaned(const QString& spoken, const QString& cleaned, const Context& context);

} // namespace cantomelle::SpokenTakeBack
