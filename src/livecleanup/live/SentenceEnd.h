#pragma once

#include <QStringView>

#include <optional>

namespace cantomelle {

// The position just after the last real sentence end of the text: ".", "!" or "?" with the
// closing quotes and brackets after it, then white space, then a word that does not begin
// in lower case; a full stop after an abbreviation ends no sentence. Nothing ends at the
// very end of the text. Positions count UTF-16 units.
std::optional<qsizetype> lastSentenceEnd(QStringView text);

} // namespace cantomelle
