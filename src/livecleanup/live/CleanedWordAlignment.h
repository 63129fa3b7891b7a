#pragma once

#include <QStringList>
#include <QStringView>

#include <optional>

namespace cantomelle {

// Lines a cleaned text's word tokens up with the spoken piece they were cleaned from: each
// spoken word must be the next token, except a hesitation word when `skipHesitations` is
// set. Gives the position in `piece` just after the spoken word of the last token; none when
// a word differs, the spoken words run out first, a word ends inside a character, or there
// are no tokens. Positions count UTF-16 units.
std::optional<qsizetype> alignCleanedWords(QStringView piece, const QStringList& cleanedTokens, bool skipHesitations);

} // namespace cantomelle
