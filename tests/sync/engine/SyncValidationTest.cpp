/*
 * Tests the limits that sync values and records must keep, the record id derived from an account
 * for its emoji, and the merging of two emoji values. Helpers build input that sits exactly on a
 * limit or one step past it. Value rows only tell valid from refused, while record rows name the
 * failure, which makes the order of the checks visible. A merged value is validated as well, which
 * ties the merge to the same limits.
 */
#include "SyncFixtures.h"

#include "runtime/JsonWriter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::vector<QString> recents(int count)
{
    std::vector<QString> out;
    for (int i = 0; i < count; ++i)
        out.push_back(QStringLiteral("e%1").arg(i));
    return out;
}

// Keys are the prefix plus a number, so the map has exactly count entries. A different prefix
// gives a second map with other keys, the same prefix one whose keys overlap.
std::map<QString, QString> tones(int count, const QString& prefix = QStringLiteral("k"))
{
    std::map<QString, QString> out;
    for (int i = 0; i < count; ++i)
        out[prefix + QString::number(i)] = QStringLiteral("t");
    return out;
}

// {"snippet":{"phrase":"p","text":""}} is 36 bytes; the text fills the rest. Its "/" counts
// one byte and its line feed two ("\n").
SyncValue snippetEncodedAs(qsizetype bytes)
{
    // The size asked for must be at least 39: 36 bytes for the shell and 3 for the slash and the
    // escaped line feed. For 1'048'000 this leaves 1'047'961 letters of one byte each.
    const QString fill = QStringLiteral("/\n") + QString(bytes - 36 - 3, QLatin1Char('a'));
    return SyncValue(SyncValue::Snippet { QStringLiteral("p"), fill });
}

// Sixteen of these make 32 scalars but 64 UTF-16 units, so a limit counted with QString::size()
// would refuse rows that must pass.
const QString kThumbsUpMedium = QStringLiteral("\U0001F44D\U0001F3FD"); // 2 scalars, 4 UTF-16 units

struct ValueRow {
    const char* name;
    SyncValue value;
    bool valid;
};

class SyncValueValidate : public ::testing::TestWithParam<ValueRow> { };

TEST_P(SyncValueValidate, AcceptsOrRefusesWithInvalidRequest)
{
    const ValueRow& row = GetParam();
    if (row.valid) {
        EXPECT_NO_THROW(row.value.validate());
    } else {
        EXPECT_TRUE(refusedAsInvalidRequest(row.value));
    }
}

// Many rows come in pairs around a limit that is itself allowed: 48 recents, 512 tones, 32 scalars
// for a recent or a tone value, 64 for a tone key and 1'048'000 encoded bytes. Empty text is
// accepted as a spoken form but not as a recent or a tone key. A creation time must be finite and
// within both bounds, which are themselves valid.
INSTANTIATE_TEST_SUITE_P(Edges, SyncValueValidate,
    ::testing::Values(ValueRow { "latestCreation", dictation("x", 252'423'993'599.0), true },
        ValueRow { "aSecondAfterTheLatest", dictation("x", 252'423'993'600.0), false },
        ValueRow { "earliestCreation", dictation("x", -63'113'904'000.0), true },
        ValueRow { "aSecondBeforeTheEarliest", dictation("x", -63'113'904'001.0), false },
        ValueRow { "creationNotANumber", dictation("x", std::nan("")), false },
        ValueRow { "creationInfinite", dictation("x", INFINITY), false },
        ValueRow { "aYearAheadOfNow", dictation("x", 852'000'000.0), true },
        ValueRow { "emptySpokenForm", vocabulary("w", QString()), true },
        ValueRow { "nulInWrittenForm", vocabulary(QStringLiteral("a") + QChar(u'\0')), false },
        ValueRow { "nulInOriginalText", SyncValue(SyncValue::Dictation { "a", QStringLiteral("b") + QChar(u'\0'), 0 }),
            false },
        ValueRow { "nulInToneValue", emoji({}, { { "a", QString(QChar(u'\0')) } }), false },
        ValueRow { "emptyEmoji", emoji({}), true }, ValueRow { "recents48", emoji(recents(48)), true },
        ValueRow { "recents49", emoji(recents(49)), false }, ValueRow { "tones512", emoji({}, tones(512)), true },
        ValueRow { "tones513", emoji({}, tones(513)), false },
        ValueRow { "recentOf32Scalars", emoji({ repeated(kThumbsUpMedium, 16) }), true },
        ValueRow { "recentOf33Scalars", emoji({ repeated(kThumbsUpMedium, 16) + "a" }), false },
        ValueRow { "emptyRecent", emoji({ QString() }), false },
        ValueRow { "toneKeyOf64Scalars", emoji({}, { { repeated(kThumbsUpMedium, 32), "t" } }), true },
        ValueRow { "toneKeyOf65Scalars", emoji({}, { { repeated("k", 65), "t" } }), false },
        ValueRow { "emptyToneKey", emoji({}, { { QString(), "t" } }), false },
        ValueRow { "toneValueOf32Scalars", emoji({}, { { "k", repeated("t", 32) } }), true },
        ValueRow { "toneValueOf33Scalars", emoji({}, { { "k", repeated("t", 33) } }), false },
        ValueRow { "encodedAtTheLimit", snippetEncodedAs(1'048'000), true },
        ValueRow { "encodedOneByteOver", snippetEncodedAs(1'048'001), false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncValueValidateTest, TheLimitSnippetEncodesToExactlyItsSize)
{
    // Guards the helper behind the two size rows: if its byte count went wrong, they would no
    // longer sit on the limit. With slashes escaped the output would be one byte longer, since the
    // text holds one slash.
    const QByteArray bytes = JsonWriter::writeOrThrow(snippetEncodedAs(1'048'000).toJson(), { .escapeSlashes = false });
    EXPECT_EQ(bytes.size(), 1'048'000);
    EXPECT_TRUE(bytes.contains("/\\n"));
}

struct RecordRow {
    const char* name;
    SyncRecord record;
    std::optional<SyncFailure> failure;
};

class SyncRecordValidate : public ::testing::TestWithParam<RecordRow> { };

TEST_P(SyncRecordValidate, ChecksInOrder)
{
    EXPECT_EQ(syncFailureOf([&] { GetParam().record.validate(); }), GetParam().failure);
}

// Changes the kind and leaves the value alone, which gives a record that contradicts itself.
SyncRecord withKind(SyncRecord record, SyncValue::Kind kind)
{
    record.kind = kind;
    return record;
}

// The row with revision 0 also has the wrong kind and must still report invalidRevision, so the
// revision has to be checked first. A deleted record carries a value whose kind must match, and
// its deletion time must be finite. A purged record is built without a value, so there is no kind
// to compare.
INSTANTIATE_TEST_SUITE_P(Rules, SyncRecordValidate,
    ::testing::Values(RecordRow { "valid", active(1, 1, vocabulary("a")), std::nullopt },
        RecordRow { "revisionZeroBeforeKind", withKind(active(1, 0, vocabulary("a")), SyncValue::Kind::emoji),
            SyncFailure::invalidRevision },
        RecordRow { "negativeRevision", purged(1, -3), SyncFailure::invalidRevision },
        RecordRow { "valueOfAnotherKind", withKind(active(1, 2, vocabulary("a")), SyncValue::Kind::dictation),
            SyncFailure::invalidRecord },
        RecordRow { "deletedValueOfAnotherKind", withKind(deleted(1, 2, vocabulary("a")), SyncValue::Kind::snippet),
            SyncFailure::invalidRecord },
        RecordRow { "deletionTimeInfinite", deleted(1, 2, vocabulary("a"), INFINITY), SyncFailure::invalidRecord },
        RecordRow {
            "deletionTimeNotANumber", deleted(1, 2, vocabulary("a"), std::nan("")), SyncFailure::invalidRecord },
        RecordRow { "purgedOfAnyKind", purged(1, 1, SyncValue::Kind::emoji), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmojiRecordTest, KnownAnswer)
{
    // Made once with Python's hashlib: sha256(b"cantomelle.emoji." + lower-case account id),
    // first 16 bytes, byte 6 = (b & 0x0F) | 0x50, byte 8 = (b & 0x3F) | 0x80.
    const QUuid account(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(uuidString(SyncValue::emojiRecordID(account)), QStringLiteral("4A564476-0B45-5882-8D86-9BADB83FB62A"));
    EXPECT_EQ(SyncValue::emojiRecordID(account), SyncValue::emojiRecordID(account));
    EXPECT_NE(SyncValue::emojiRecordID(account), SyncValue::emojiRecordID(uuid(1)));
    const QString text = uuidString(SyncValue::emojiRecordID(uuid(1)));
    // In the text form, index 14 is the version digit and index 19 the variant digit. Byte 8 is
    // forced to the bits 10xxxxxx, so its high digit can only be 8, 9, A or B.
    EXPECT_EQ(text[14], QLatin1Char('5'));
    EXPECT_TRUE(QStringLiteral("89AB").contains(text[19]));
}

struct MergeRow {
    const char* name;
    SyncValue preferred;
    SyncValue other;
    std::optional<SyncValue> merged;
};

class MergeEmoji : public ::testing::TestWithParam<MergeRow> { };

TEST_P(MergeEmoji, GivesTheMergedValue)
{
    const MergeRow& row = GetParam();
    EXPECT_EQ(SyncValue::mergeEmoji(row.preferred, row.other), row.merged);
    if (row.merged) {
        EXPECT_NO_THROW(row.merged->validate());
    }
}

std::vector<QString> named(const QString& prefix, int count)
{
    std::vector<QString> out;
    for (int i = 0; i < count; ++i)
        out.push_back(prefix + QString::number(i));
    return out;
}

std::vector<QString> joined(std::vector<QString> a, const std::vector<QString>& b, std::size_t take)
{
    // The count to take must not exceed b.size(), or the iterator would run past the end of the
    // vector.
    a.insert(a.end(), b.begin(), b.begin() + qsizetype(take));
    return a;
}

std::map<QString, QString> retoned(std::map<QString, QString> map, const QString& tone)
{
    for (auto& [key, value] : map)
        value = tone;
    return map;
}

// Canonically equivalent spellings of one letter: a single scalar, and an e followed by a
// combining accent. QString's equality tells them apart, so the merge needs more than that to
// treat them as one.
const QString kComposedE = QStringLiteral("\u00E9");
const QString kDecomposedE = QStringLiteral("e\u0301");

// The preferred side comes first and wins. Thirty recents on each side give all 30 preferred and
// the first 18 of the others, 48 in all. For tones, 20 new keys and 500 others would make 520,
// over the 512 allowed, so only the preferred 20 remain. Where both sides hold the same or an
// equivalent key, the preferred spelling and tone stay. If either side is not emoji, there is no
// merged value.
INSTANTIATE_TEST_SUITE_P(Cases, MergeEmoji,
    ::testing::Values(
        MergeRow { "recentsKeepFirstPlaces", emoji({ "a", "b" }), emoji({ "b", "c" }), emoji({ "a", "b", "c" }) },
        MergeRow { "recentsCutAt48", emoji(named("p", 30)), emoji(named("o", 30)),
            emoji(joined(named("p", 30), named("o", 30), 18)) },
        MergeRow { "equivalentRecentsAreOne", emoji({ kComposedE }), emoji({ kDecomposedE, "x" }),
            emoji({ kComposedE, "x" }) },
        MergeRow { "tonesOver512KeepThePreferredAlone", emoji({}, tones(20, "new")), emoji({}, tones(500)),
            emoji({}, tones(20, "new")) },
        MergeRow { "tonesReplacedUnderTheSameKey", emoji({}, retoned(tones(500), "p")), emoji({}, tones(500)),
            emoji({}, retoned(tones(500), "p")) },
        MergeRow { "equivalentToneKeysAreOne", emoji({}, { { kComposedE, "p" } }), emoji({}, { { kDecomposedE, "o" } }),
            emoji({}, { { kComposedE, "p" } }) },
        MergeRow { "notEmoji", emoji({ "a" }), dictation("x"), std::nullopt },
        MergeRow { "preferredNotEmoji", vocabulary("a"), emoji({ "a" }), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
