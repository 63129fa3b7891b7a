/*
 * Packs ASCII text into fewer bytes and unpacks it again, where a packed byte from 0x80 up stands
 * for a whole piece of text. The tests learn the pieces by unpacking each of those bytes, so they
 * need no copy of the table. Round trips go through roundTrip, which also checks the sizes and
 * watches for writes beyond the permitted spare bytes.
 */
#include "runtime/TextPacking.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <random>

using namespace cantomelle;

namespace {

// Every piece alone, found as the bytes a packed byte from 0x80 unpacks to.
QList<QByteArray> pieces()
{
    QList<QByteArray> all;
    for (int b = 0x80; b < 0x100; ++b) {
        const QByteArray packed(1, char(b));
        // unpackInto may write up to unpackSpare bytes beyond the text, so the buffer is made
        // larger first and cut to the true size afterwards.
        QByteArray text(TextPacking::unpackedSize(packed) + TextPacking::unpackSpare, Qt::Uninitialized);
        TextPacking::unpackInto(packed, text.data());
        text.truncate(TextPacking::unpackedSize(packed));
        all.append(text);
    }
    return all;
}

QByteArray randomAscii(qsizetype size)
{
    // The standard fixes the sequence mt19937 gives for a seed, so the text is the same
    // everywhere. The remainder by 0x80 keeps each byte within ASCII.
    std::mt19937 random(42);
    QByteArray text;
    for (qsizetype i = 0; i < size; ++i)
        text += char(random() % 0x80);
    return text;
}

QByteArray allAsciiValues()
{
    QByteArray text;
    for (int b = 0; b < 0x80; ++b)
        text += char(b);
    return text;
}

QByteArray allPiecesTogether()
{
    QByteArray text;
    for (const QByteArray& piece : pieces())
        text += piece;
    return text;
}

// Packs and unpacks `text`, checking the sizes and that nothing is written past the spare bytes.
QByteArray roundTrip(const QByteArray& text)
{
    // Takes ASCII only, since packInto answers -1 for other bytes. Packing may never lengthen a
    // text, so a buffer of the text's own size is enough.
    QByteArray packed(text.size(), Qt::Uninitialized);
    const qsizetype packedSize = TextPacking::packInto(text, packed.data());
    EXPECT_GE(packedSize, 0);
    EXPECT_LE(packedSize, text.size());
    packed.truncate(packedSize);
    const qsizetype size = TextPacking::unpackedSize(packed);
    // The guard lies above 0x7F, so no unpacked ASCII byte can equal it and a stray write shows
    // up.
    constexpr char guard = char(0xA5);
    QByteArray out(size + TextPacking::unpackSpare + 16, guard);
    TextPacking::unpackInto(packed, out.data());
    EXPECT_EQ(out.sliced(size + TextPacking::unpackSpare), QByteArray(16, guard));
    return out.first(size);
}

TEST(TextPacking, EveryPieceIsTwoToEightAsciiBytesAndPacksToOneByte)
{
    const QList<QByteArray> all = pieces();
    for (const QByteArray& piece : all) {
        ASSERT_GE(piece.size(), 2);
        ASSERT_LE(piece.size(), 8);
        EXPECT_EQ(all.count(piece), 1) << piece.constData();
        // Eight bytes are enough because the assertion above has already ended the test for any
        // longer piece.
        char packed[8];
        EXPECT_EQ(TextPacking::packInto(piece, packed), 1) << piece.constData();
    }
}

TEST(TextPacking, RoundTripsEveryKindOfText)
{
    // The single zero byte is built by count, as a plain literal would end at the zero and come
    // out empty.
    QList<QByteArray> texts { "", "a", " ", QByteArray(1, '\0'), QByteArray(300, 'e'), QByteArray(300, ' '),
        "So the meeting is moved to Thursday, and I'll send the notes after the call.", allAsciiValues(),
        allPiecesTogether(), randomAscii(5000), "zzqqxx", "\x7f\x7f\x01\x02" };
    // Each piece, and each piece cut short at the end of a text.
    for (const QByteArray& piece : pieces()) {
        texts.append(piece);
        // A piece lacking its last byte at the very end of the text must not be taken for the
        // whole piece.
        texts.append("x" + piece.chopped(1));
        texts.append(piece + piece);
    }
    for (const QByteArray& text : texts)
        EXPECT_EQ(roundTrip(text), text) << text.toPercentEncoding().constData();
}

TEST(TextPacking, ShrinksSpokenProseByAQuarter)
{
    const QByteArray prose = "I think that the team should look at it again before the review on Friday.";
    char packed[128];
    // The sentence has 74 bytes and 74 * 3 / 4 is 55 in whole numbers, so it has to pack into 54
    // or fewer.
    EXPECT_LT(TextPacking::packInto(prose, packed), prose.size() * 3 / 4);
    EXPECT_EQ(roundTrip(prose), prose);
}

TEST(TextPacking, RefusesBytesThatAreNotAscii)
{
    char packed[32];
    // The foreign byte sits at the end, alone or at the start, and one such byte is enough to
    // refuse the whole text.
    for (const char* text : { "caf\xc3\xa9", "\x80", "the \xff", "\xe2\x80\x94 and the" })
        EXPECT_EQ(TextPacking::packInto(text, packed), -1) << text;
}

} // namespace
