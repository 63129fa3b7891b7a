/*
 * Checks what a stored list of learned words must satisfy before it is used. Validation judges the
 * version and the entries together and throws on the first list that breaks a rule, so nothing is
 * partly accepted. Decoding of the JSON form is checked separately and reports its own error type.
 */
#include "store/LearnedWords.h"
#include "runtime/JsonCoding.h"
#include "store/LibraryError.h"
#include "store/LearnedVocabulary.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

WordEntry learned(const QString& word)
{
    return WordEntry { QUuid::createUuid(), word, word };
}

// Turns the throw into a yes or no and also insists that a refusal carries the unavailable error.
// Another exception type is not caught and fails the test.
bool accepted(qint64 version, const std::vector<WordEntry>& words)
{
    try {
        validatedLearnedWords(version, words);
        return true;
    } catch (const LibraryFailure& failure) {
        EXPECT_EQ(failure.error(), LibraryError::unavailable);
        return false;
    }
}

TEST(LearnedWordsTest, AFileIsAcceptedOrRefusedAsAWhole)
{
    EXPECT_TRUE(accepted(1, {}));
    EXPECT_TRUE(accepted(1, { learned(QStringLiteral("Zoë")), learned(QStringLiteral("Ada")) }));
    EXPECT_FALSE(accepted(2, { learned(QStringLiteral("Zoë")) }));

    std::vector<WordEntry> many;
    // Exactly 500 distinct words, the largest list accepted: 0 gives "wordaa" and 499 gives
    // "wordft". The word pushed afterwards is the 501st and makes the whole list fail.
    for (int i = 0; i < 500; ++i)
        many.push_back(learned(QStringLiteral("word") + QString(QChar(u'a' + i % 26)) + QString(QChar(u'a' + i / 26))));
    EXPECT_TRUE(accepted(1, many));
    many.push_back(learned(QStringLiteral("extra")));
    EXPECT_FALSE(accepted(1, many));

    EXPECT_FALSE(accepted(1, { learned(QStringLiteral("Zoë")), learned(QStringLiteral(" zoë ")) }))
        << "written forms equal but for case";
    // Two different words under one id are refused, since an id has to name a single entry.
    const WordEntry word = learned(QStringLiteral("Ada"));
    EXPECT_FALSE(accepted(1, { word, WordEntry { word.id, QStringLiteral("Grace"), QStringLiteral("Grace") } }));
    // A learned word must be spoken and written alike; a difference in case alone is enough to
    // refuse it.
    EXPECT_FALSE(accepted(1, { WordEntry { QUuid::createUuid(), QStringLiteral("ada"), QStringLiteral("Ada") } }));
    EXPECT_FALSE(accepted(1, { learned(QStringLiteral("two words")) }));
}

TEST(LearnedWordsTest, TheSideFileNeedsBothKeys)
{
    const Json doc = Json::parse(
        R"({"version":1,"words":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","spoken":"Zoë","written":"Zoë"}]})");
    const LearnedVocabulary vocabulary = LearnedVocabulary::fromJson(JsonValue(doc));
    // Equality also pins the id to capitals, which QUuid::toString would not give, as it writes
    // lowercase.
    EXPECT_EQ(vocabulary.toJson(), doc);
    EXPECT_THROW(LearnedVocabulary::fromJson(JsonValue(Json::parse(R"({"words":[]})"))), JsonDecodingError);
    EXPECT_THROW(LearnedVocabulary::fromJson(JsonValue(Json::parse(R"({"version":1})"))), JsonDecodingError);
    EXPECT_THROW(LearnedVocabulary::fromJson(JsonValue(Json::parse(R"({"version":1,"words":[{"id":"x"}]})"))),
        JsonDecodingError);
}

} // namespace
