#pragma once

#include <QString>

namespace cantomelle {

// Lowercases an ordinary word that got a capital although nothing before it ends a
// sentence ("I went home, And then" → "I went home, and then"). Names, the first word,
// words after a real break or a list marker, and protected stretches keep their capital.
// Texts over 5000 UTF-8 bytes are left alone.
QString lowercaseFalseSentenceStarts(const QString& text);

} // namespace cantomelle
