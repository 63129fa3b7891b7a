/*
 * Checks that StoredText gives back the text it was made from, as a QString or as UTF-8, and
 * compares it correctly. ASCII has a packed form, so stored bytes alone do not tell two texts
 * apart, and several cases look for texts that a comparison of bytes or lengths would confuse. The
 * == operator is exact, while textEquals also takes canonically equivalent texts for equal.
 * Ill-formed input is replaced on the way in and does not come back as it was.
 */
#include "runtime/StoredText.h"
#include "runtime/OptionalStoredText.h"
#include "runtime/TextPacking.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct TextCase {
    const char* name;
    QString text;
};

class StoredTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(StoredTextCases, KeepsTheTextAsItsUtf8)
{
    const QString& text = GetParam().text;
    const StoredText stored(text);
    EXPECT_EQ(stored.toString(), text);
    EXPECT_EQ(stored.toUtf8(), text.toUtf8());
    EXPECT_EQ(stored.isEmpty(), text.isEmpty());
    EXPECT_EQ(stored.isAscii(), QtPrivate::isAscii(QStringView(text)));
    EXPECT_TRUE(stored == text);
    // Both ways of making a text, from UTF-16 and from UTF-8, must give equal results.
    EXPECT_EQ(StoredText::fromUtf8(text.toUtf8()), stored);
}

// The NUL case gives its length, 3, because reading up to the first NUL would leave only "a". The
// long case has 27 * 60 = 1 620 units.
INSTANTIATE_TEST_SUITE_P(Cases, StoredTextCases,
    ::testing::Values(TextCase { "empty", QString() }, TextCase { "ascii", QStringLiteral("Send it at 5.") },
        TextCase { "accented", QStringLiteral("Caf\u00E9 cr\u00E8me") },
        TextCase { "outsideTheBasicPlane", QStringLiteral("ok \U0001F44D") },
        TextCase { "nulInside", QString(QStringLiteral("a\0b").data(), 3) },
        TextCase { "longerThanTheScratch", QStringLiteral("the meeting is on tuesday. ").repeated(60) }),
    [](const auto& info) { return std::string(info.param.name); });

// As many UTF-16 units as UTF-8 bytes: equal only when both hold the same ASCII.
TEST(StoredTextTest, ATextOfAsManyUnitsAsBytesEqualsOnlyItsOwnText)
{
    // U+00E9 is stored as the bytes C3 A9, which would match the units U+00C3 U+00A9 if each byte
    // were widened to a unit. The unpaired surrogate is stored as a question mark, so even the
    // text it was made from is not equal.
    const std::vector<std::tuple<const char*, StoredText, QString, bool>> cases {
        { "the same ASCII", StoredText(QStringLiteral("ab")), QStringLiteral("ab"), true },
        { "an accent for a letter", StoredText(QStringLiteral("ab")), QStringLiteral("a\u00E9"), false },
        { "the bytes read as Latin-1", StoredText(QStringLiteral("\u00E9")), QStringLiteral("\u00C3\u00A9"), false },
        { "a stand-in for an unpaired surrogate", StoredText(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")),
            QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), false },
    };
    for (const auto& [name, stored, text, equal] : cases)
        EXPECT_EQ(stored == text, equal) << name;
}

TEST(StoredTextTest, IllFormedInputBecomesWhatAQStringWouldHold)
{
    // The bytes FF and FE never occur in UTF-8. QString puts U+FFFD for each, three bytes in
    // UTF-8, so toUtf8 gives more bytes than were handed in.
    const QByteArray illFormed("bad \xff\xfe end");
    const StoredText stored = StoredText::fromUtf8(illFormed);
    EXPECT_EQ(stored.toString(), QString::fromUtf8(illFormed));
    EXPECT_EQ(stored.toUtf8(), QString::fromUtf8(illFormed).toUtf8());
    // An unpaired surrogate has no UTF-8 form, so a question mark takes its place.
    const QString unpaired = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    EXPECT_EQ(StoredText(unpaired).toString(), QStringLiteral("a?b"));
}

TEST(StoredTextTest, EqualityIsExactAndTextEqualsIsCanonical)
{
    const StoredText composed(QStringLiteral("Caf\u00E9"));
    const StoredText decomposed(QStringLiteral("Cafe\u0301"));
    EXPECT_FALSE(composed == decomposed);
    EXPECT_TRUE(textEquals(composed, decomposed));
    EXPECT_FALSE(textEquals(StoredText(QStringLiteral("Cafe")), StoredText(QStringLiteral("cafe"))));
    EXPECT_TRUE(textEquals(std::optional<StoredText>(), std::optional<StoredText>()));
    EXPECT_FALSE(textEquals(std::optional<StoredText>(StoredText()), std::optional<StoredText>()));
}

// An ASCII text is held packed, and its packed bytes may spell another text's UTF-8.
TEST(StoredTextTest, APackedTextNeverEqualsTheTextItsPackedBytesSpell)
{
    // Unpacks one packed byte on its own into the ASCII it stands for. The buffer has spare bytes,
    // so the length comes from unpackedSize and not from the buffer.
    const auto piece = [](int byte) {
        char out[1 + TextPacking::unpackSpare];
        const char packed = char(byte);
        const QByteArrayView one(&packed, 1);
        TextPacking::unpackInto(one, out);
        return QByteArray(out, TextPacking::unpackedSize(one));
    };
    // These ranges cover the two-byte sequences of UTF-8, 30 * 64 = 1 920 pairs.
    for (int lead = 0xC2; lead <= 0xDF; ++lead) {
        for (int trail = 0x80; trail <= 0xBF; ++trail) {
            const QByteArray text = piece(lead) + piece(trail);
            QByteArray packed(text.size(), Qt::Uninitialized);
            packed.resize(TextPacking::packInto(text, packed.data()));
            const char spelled[] = { char(lead), char(trail) };
            // Packing the joined text need not give back the two bytes it came from, so only a
            // pair that does will serve.
            if (packed != QByteArrayView(spelled, 2))
                continue;
            // The same two bytes now stand for two texts: ascii gets the unpacked letters,
            // accented gets the bytes themselves as UTF-8.
            const StoredText ascii = StoredText::fromUtf8(text);
            const StoredText accented = StoredText::fromUtf8(packed);
            EXPECT_FALSE(ascii == accented);
            EXPECT_EQ(ascii.toUtf8(), text);
            EXPECT_EQ(accented.toUtf8(), packed);
            EXPECT_EQ(ascii.utf8Size(), text.size());
            // One such pair is enough. Running out of pairs fails the test, as nothing would have
            // been compared.
            return;
        }
    }
    FAIL() << "no two pieces pack to a two-byte UTF-8 sequence";
}

TEST(StoredTextTest, NullAndEmptyStayApart)
{
    EXPECT_TRUE(StoredText().toString().isNull());
    // The pointer is not null though the length is 0, which makes the text empty but not null. The
    // two still compare equal below.
    EXPECT_FALSE(StoredText::fromUtf8(QByteArrayView("", 0)).toString().isNull());
    EXPECT_TRUE(StoredText::fromUtf8(QByteArrayView("", 0)).toString().isEmpty());
    EXPECT_TRUE(StoredText() == StoredText::fromUtf8(QByteArrayView("", 0)));
}

TEST(StoredTextTest, CopiesShareTheirBytes)
{
    const StoredText text(QStringLiteral("one buffer"));
    const StoredText copy = text;
    EXPECT_TRUE(copy.sharesBytesWith(text));
    // Equal text stored twice has two buffers; here sharing comes from copying, not from looking
    // the text up.
    EXPECT_FALSE(StoredText(QStringLiteral("one buffer")).sharesBytesWith(text));
}

} // namespace
