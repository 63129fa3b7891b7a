/*
 * Checks how the words given priority for speech are ordered, updated and written to disk. The
 * priority list holds identifiers only, so it can still name words that have left the dictionary,
 * and several tests pass such identifiers on purpose. Results are compared by spelling or by
 * identifier, since identifiers are new on each run.
 */
#include "store/SpeechPriority.h"
#include "runtime/AtomicFile.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

// Each word gets a random identifier and the same text in both of its forms, so tests must take
// identifiers from the returned list.
std::vector<WordEntry> wordsNamed(std::initializer_list<const char16_t*> names)
{
    std::vector<WordEntry> words;
    for (const char16_t* name : names)
        words.push_back({ QUuid::createUuid(), QString::fromUtf16(name), QString::fromUtf16(name) });
    return words;
}

std::vector<QString> writtenOf(const std::vector<WordEntry>& words)
{
    std::vector<QString> list;
    for (const WordEntry& word : words)
        list.push_back(word.written);
    return list;
}

TEST(SpeechPriority, ListedWordsFirstThenDictionaryOrder)
{
    const std::vector<WordEntry> words = wordsNamed({ u"a", u"b", u"c", u"d" });
    EXPECT_EQ(
        writtenOf(wordsInSpeechPriorityOrder(words, {})), (std::vector<QString> { u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
    // The identifier in the middle matches no word and is passed over. Listed words come first in
    // list order, then the rest in dictionary order.
    EXPECT_EQ(writtenOf(wordsInSpeechPriorityOrder(words, { words[2].id, QUuid::createUuid(), words[3].id })),
        (std::vector<QString> { u"c"_s, u"d"_s, u"a"_s, u"b"_s }));
}

TEST(SpeechPriority, GivingPriorityMovesTheWordFirstAndDropsRemovedWords)
{
    const std::vector<WordEntry> words = wordsNamed({ u"a", u"b", u"c" });
    const std::vector<QUuid> first = *prioritizedOrder(words[2].id, words, {});
    EXPECT_EQ(first, (std::vector<QUuid> { words[2].id }));
    const QUuid removed = QUuid::createUuid();
    EXPECT_EQ(*prioritizedOrder(words[0].id, words, { words[2].id, removed }),
        (std::vector<QUuid> { words[0].id, words[2].id }));
    // A word already in the list moves to the front and does not appear twice.
    EXPECT_EQ(*prioritizedOrder(words[2].id, words, { words[0].id, words[2].id }),
        (std::vector<QUuid> { words[2].id, words[0].id }));
    // Only a word in the dictionary can be given priority; otherwise there is no new order, which
    // is why the calls above may dereference theirs.
    EXPECT_EQ(prioritizedOrder(removed, words, first), std::nullopt);
}

TEST(SpeechPriority, OrderNeverGrowsPastWhatItsLoaderAccepts)
{
    std::vector<WordEntry> words;
    for (std::size_t i = 0; i < kSpeechPriorityLimit + 5; ++i)
        words.push_back({ QUuid::createUuid(), u"w"_s, u"w"_s });
    std::vector<QUuid> order;
    for (const WordEntry& word : words)
        order.push_back(word.id);
    // The list starts 5 over the limit. Moving the last word to the front and cutting from the end
    // leaves the former first word second.
    const std::vector<QUuid> written = *prioritizedOrder(words.back().id, words, order);
    ASSERT_EQ(written.size(), kSpeechPriorityLimit);
    EXPECT_EQ(written.front(), words.back().id);
    EXPECT_EQ(written[1], words.front().id);
}

TEST(SpeechPriority, FileIsAJsonArrayOfIdentifiers)
{
    const QUuid id = QUuid::fromString(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
    EXPECT_EQ(encodeSpeechPriority({ id }), QByteArray(R"(["0F8FAD5B-D9CB-469F-A165-70867728950E"])"));
    EXPECT_EQ(encodeSpeechPriority({}), QByteArray("[]"));
}

TEST(SpeechPriority, WritingDropsRemovedWordsAndCreatesTheFolder)
{
    test::TemporaryFolder folder;
    const QString file = folder.file(u"Cantomelle/mac-library.json.speech-priority"_s);
    const std::vector<WordEntry> words = wordsNamed({ u"a", u"b" });
    // The result leaves out the unknown identifier and must match what was written, so a caller
    // can keep it as the current order.
    const std::vector<QUuid> written
        = writeSpeechPriority(file, { words[1].id, QUuid::createUuid(), words[0].id }, words);
    EXPECT_EQ(written, (std::vector<QUuid> { words[1].id, words[0].id }));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), encodeSpeechPriority(written));
}

TEST(SpeechPriority, FailedWriteThrowsAndLeavesNothing)
{
    test::TemporaryFolder folder;
    // An ordinary file stands where the folder would have to be, so the folder cannot be created
    // and the write must fail.
    const QString blocker = folder.file(u"blocker"_s);
    ASSERT_TRUE(writeFileAtomically(blocker, "x"));
    EXPECT_THROW(writeSpeechPriority(blocker + u"/mac-library.json.speech-priority"_s, {}, {}), FileFailure);
}

} // namespace
