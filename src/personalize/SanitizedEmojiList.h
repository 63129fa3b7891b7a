#pragma once

#include <QStringList>

namespace cantomelle {

// The favourite emoji for Social posts from the stored recent emoji: in the candidates'
// order, at most `limit` distinct texts of 1 to 32 UTF-8 bytes, free of white space and
// control characters, that hold an emoji (not merely a digit, "#", "*" or a symbol below
// U+0100).
QStringList sanitizedEmojiList(const QStringList& candidates, qsizetype limit);

} // namespace cantomelle
