/*
 * Checks the conversion between the library's three lists and sync values, in both directions.
 * Reading gives one map keyed by item identifier, which is why an identifier may appear only once
 * across the lists. Writing and removing work on the lists directly and keep their order, and the
 * last tests cover the active check and the normalised text by which items are compared.
 */
#include "sync/links/LibraryItemValues.h"
#include "LinksFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

SyncValue spelling(const QString& written)
{
    return SyncValue(SyncValue::LearnedSpelling { written });
}

SyncValue snippetValue(const QString& phrase, const QString& text = QStringLiteral("text"))
{
    return SyncValue(SyncValue::Snippet { phrase, text });
}

TEST(LibraryItemValuesTest, MapsEveryListToItsKindUnderTheItemIdentifier)
{
    LibraryData library;
    library.words = { word(1, QStringLiteral("heard"), QStringLiteral("Written")) };
    library.snippets = { snippet(2, QStringLiteral("sig"), QStringLiteral("Best")) };
    // A learned spelling syncs only its written form, so \"ignored\" must not show up in the
    // value.
    library.syncLearnedSpellings = { word(3, QStringLiteral("ignored"), QStringLiteral("Qt")) };
    const auto values = LibrarySync::libraryValues(library);
    ASSERT_EQ(values.size(), 3u);
    // Mind the argument order: word() takes the spoken form first, vocabulary() the written one.
    EXPECT_EQ(values.at(uuid(1)), vocabulary(QStringLiteral("Written"), QStringLiteral("heard")));
    EXPECT_EQ(values.at(uuid(2)), snippetValue(QStringLiteral("sig"), QStringLiteral("Best")));
    EXPECT_EQ(values.at(uuid(3)), spelling(QStringLiteral("Qt")));
}

TEST(LibraryItemValuesTest, AnIdentifierSharedAcrossTheListsIsRefused)
{
    // Each sharer adds a second item under identifier 1, the last one within the words themselves.
    // A map could keep only one of the two, so the call fails and drops neither silently.
    const std::vector<std::function<void(LibraryData&)>> sharers {
        [](LibraryData& l) { l.snippets.push_back(snippet(1, QStringLiteral("p"))); },
        [](LibraryData& l) { l.syncLearnedSpellings.push_back(word(1, QStringLiteral("w"))); },
        [](LibraryData& l) { l.words.push_back(word(1, QStringLiteral("again"))); },
    };
    for (const auto& share : sharers) {
        LibraryData library;
        library.words = { word(1, QStringLiteral("w")) };
        share(library);
        EXPECT_EQ(failureOf([&] { LibrarySync::libraryValues(library); }), "sync.invalidRecord");
    }
}

TEST(LibraryItemValuesTest, RemovingAnItemTakesItFromEveryListAndKeepsTheOrder)
{
    LibraryData library;
    // Identifier 2 sits in all three lists, a state libraryValues would refuse. Removal must still
    // clear it everywhere and stop at no first match.
    library.words = { word(1, QStringLiteral("a")), word(2, QStringLiteral("b")), word(3, QStringLiteral("c")) };
    library.snippets = { snippet(2, QStringLiteral("p")), snippet(4, QStringLiteral("q")) };
    library.syncLearnedSpellings = { word(2, QStringLiteral("s")) };
    LibrarySync::removeItem(uuid(2), library);
    EXPECT_EQ(library.words, (std::vector { word(1, QStringLiteral("a")), word(3, QStringLiteral("c")) }));
    EXPECT_EQ(library.snippets, (std::vector { snippet(4, QStringLiteral("q")) }));
    EXPECT_TRUE(library.syncLearnedSpellings.empty());
}

TEST(LibraryItemValuesTest, WritingAnItemReplacesItOrAddsItWhereItsKindGoes)
{
    LibraryData library;
    library.words = { word(1, QStringLiteral("a")) };
    library.snippets = { snippet(5, QStringLiteral("p")) };
    library.syncLearnedSpellings = { word(3, QStringLiteral("Old"), QStringLiteral("Old")) };

    // New words and snippets go to the end, a new learned spelling to the front. An item already
    // in its list is replaced where it stands, so word 1 stays first and spelling 3 stays behind
    // the new 4.
    LibrarySync::upsertItem(uuid(2), vocabulary(QStringLiteral("B"), QStringLiteral("b")), library);
    LibrarySync::upsertItem(uuid(4), spelling(QStringLiteral("New")), library);
    LibrarySync::upsertItem(uuid(1), vocabulary(QStringLiteral("A2"), QStringLiteral("a2")), library);
    LibrarySync::upsertItem(uuid(6), snippetValue(QStringLiteral("q")), library);
    LibrarySync::upsertItem(uuid(3), spelling(QStringLiteral("Kept")), library);
    // A word under a snippet's identifier goes to the words: the other lists are not looked at.
    LibrarySync::upsertItem(uuid(5), vocabulary(QStringLiteral("C"), QStringLiteral("c")), library);

    EXPECT_EQ(library.words,
        (std::vector { word(1, QStringLiteral("a2"), QStringLiteral("A2")),
            word(2, QStringLiteral("b"), QStringLiteral("B")), word(5, QStringLiteral("c"), QStringLiteral("C")) }));
    EXPECT_EQ(library.snippets, (std::vector { snippet(5, QStringLiteral("p")), snippet(6, QStringLiteral("q")) }));
    // The written form also fills the spoken field of a learned spelling.
    EXPECT_EQ(library.syncLearnedSpellings,
        (std::vector { word(4, QStringLiteral("New"), QStringLiteral("New")),
            word(3, QStringLiteral("Kept"), QStringLiteral("Kept")) }));

    // These kinds have no list in the library. Writing one under the unused identifier 9 must do
    // nothing, neither fail nor add an item.
    const LibraryData before = library;
    for (const SyncValue& other : { SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email }),
             dictation(QStringLiteral("d")), emoji({ QStringLiteral("x") }) })
        LibrarySync::upsertItem(uuid(9), other, library);
    EXPECT_EQ(library.words, before.words);
    EXPECT_EQ(library.snippets, before.snippets);
    EXPECT_EQ(library.syncLearnedSpellings, before.syncLearnedSpellings);
}

TEST(LibraryItemValuesTest, OnlyAnActiveRecordIsActive)
{
    const SyncValue value = vocabulary(QStringLiteral("w"));
    EXPECT_TRUE(LibrarySync::isActive(active(1, 1, value)));
    EXPECT_FALSE(LibrarySync::isActive(deleted(1, 2, value)));
    EXPECT_FALSE(LibrarySync::isActive(purged(1, 3)));
    // A missing record counts as not active, so callers can pass the result of a lookup without
    // testing it first.
    EXPECT_FALSE(LibrarySync::isActive(std::nullopt));
}

TEST(LibraryItemValuesTest, TheNormalizedTextIsThePrimaryTextTrimmedAndLowerCased)
{
    // The primary text is the spoken form of a word, the phrase of a snippet and the written form
    // of a learned spelling: \"  Hello \n\" gives hello, and \"Ignored Text\" plays no part. Kinds
    // outside the library have no such text and give none.
    const std::vector<std::pair<SyncValue, std::optional<QString>>> cases {
        { vocabulary(QStringLiteral("Ignored Text"), QStringLiteral("  Hello \n")), QStringLiteral("hello") },
        { snippetValue(QStringLiteral("\tMy Sig "), QStringLiteral("Body")), QStringLiteral("my sig") },
        { spelling(QStringLiteral(" GitHub ")), QStringLiteral("github") },
        { SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::light }), std::nullopt },
        { dictation(QStringLiteral("Text")), std::nullopt },
        { emoji({}), std::nullopt },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(LibrarySync::normalizedText(value), text);
}

} // namespace
