#pragma once

#include <QByteArrayView>

namespace cantomelle::TextPacking {

// ASCII texts packed byte for byte: a packed byte below 0x80 is itself, a byte from 0x80
// stands for one of 128 built-in pieces of English of 2 to 8 bytes. The pieces belong to the
// memory form only; packed bytes are never written to files.

// Packs `ascii` into `out`, which has room for ascii.size() bytes, and answers the packed
// size, never more than ascii.size(). Answers -1, leaving `out` unspecified, when a byte is
// not ASCII: the caller packs only ASCII texts and keeps the others as they are.
qsizetype packInto(QByteArrayView ascii, char* out);

// The most bytes one packed byte unpacks to.
inline constexpr qsizetype longestPiece = 8;

// The bytes unpackInto writes past unpackedSize, so that each piece is one store of the
// longest piece's size.
inline constexpr qsizetype unpackSpare = longestPiece;

qsizetype unpackedSize(QByteArrayView packed);

// Writes the text to `out`, which has room for unpackedSize(packed) + unpackSpare bytes,
// and answers its size; the spare bytes are overwritten with garbage. Any stretch of packed
// bytes unpacks on its own, so a text can be unpacked a stretch at a time.
qsizetype unpackInto(QByteArrayView packed, char* out);

} // namespace cantomelle::TextPacking
