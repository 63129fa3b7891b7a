/*
 * Checks how the emoji catalog is read from JSON and searched by name or glyph, and whether the
 * shipped catalog fits the built-in names. Loading reports no error: a file that cannot be used
 * gives an empty catalog. Small fixture files cover ties and damage, while the later tests look at
 * the real data, where other code relies on unique ids and on finding built-in glyphs.
 */
#include "cleanup/SpokenEmoji.h"
#include "cleanup/SpokenEmojiCatalog.h"
#include "cleanup/SpokenEmojiNames.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QSet>

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::SpokenEmoji;
using namespace Qt::StringLiterals;

namespace {

// The macro has to expand to a string literal, because it is joined with "/" at compile time.
QString fixture(const char* name)
{
    return QStringLiteral(CANTOMELLE_TEST_DATA "/") + QString::fromLatin1(name);
}

TEST(SpokenEmojiCatalogTest, FirstEntryWinsEachNameAndGlyph)
{
    const Catalog catalog = loadCatalog(fixture("catalog-with-ties.json"));
    ASSERT_EQ(catalog.entries().size(), 4u) << "keys the catalog does not know are ignored";
    EXPECT_EQ(catalog.entries()[1].variants, (QStringList{"👍🏽", "👍🏿"}));

    ASSERT_TRUE(catalog.byName(u"pensive face"_s));
    EXPECT_EQ(catalog.byName(u"pensive face"_s)->id, u"pensive") << "both names normalise alike";
    ASSERT_TRUE(catalog.byName(u"thumbs up"_s));
    EXPECT_FALSE(catalog.byName(u"Thumbs-Up"_s)) << "the lookup takes normalised names";

    // Two entries compete for the thumb. The plain glyph goes to the earlier entry, while a skin
    // tone listed just by the later one still leads to "approval".
    EXPECT_EQ(catalog.byGlyph(u"👍"_s)->id, u"thumbs");
    EXPECT_EQ(catalog.byGlyph(u"👍🏽"_s)->id, u"thumbs");
    EXPECT_EQ(catalog.byGlyph(u"👍🏻"_s)->id, u"approval");
    EXPECT_FALSE(catalog.byGlyph(u"🍎"_s));
}

class DamagedCatalogTest : public ::testing::TestWithParam<const char*> {};

// A missing file is treated like a damaged one, so callers need to test for emptiness and nothing
// else.
TEST_P(DamagedCatalogTest, GivesAnEmptyCatalog)
{
    EXPECT_TRUE(loadCatalog(fixture(GetParam())).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedCatalogTest,
                         ::testing::Values("catalog-variant-without-glyph.json", "catalog-item-without-variants.json",
                                           "catalog-null-name.json", "catalog-number-id.json",
                                           "catalog-top-level-array.json", "catalog-truncated.json",
                                           "no-such-catalog.json"));

TEST(SpokenEmojiCatalogTest, AnOversizedFileIsNotRead)
{
    test::TemporaryFolder folder;
    QFile file(folder.file(QStringLiteral("emoji-catalog.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"items":[{"id":"a","name":"apple","glyph":"🍎","variants":[]}]})");
    // JSON allows trailing spaces, so the content stays valid. The size, 8 MiB plus the one item,
    // is the reason for the empty result.
    file.write(QByteArray(8 * 1024 * 1024, ' '));
    // Closing flushes the buffered bytes; without it the loader could see a shorter file.
    file.close();
    EXPECT_TRUE(loadCatalog(file.fileName()).isEmpty());
}

TEST(SpokenEmojiCatalogTest, ShippedCatalogHoldsEveryBuiltInGlyphWithStableIds)
{
    const Catalog& shipped = SpokenEmoji::catalog();
    // This has to stop the test when the catalog is empty, since the loop below would then pass
    // without checking anything.
    ASSERT_GT(shipped.entries().size(), 1000u);
    QSet<QString> ids;
    for (const Named& entry : shipped.entries()) {
        // Stored skin tones are keyed by id, so two entries with the same id would share one
        // choice.
        EXPECT_FALSE(ids.contains(entry.id)) << entry.id.toStdString();
        ids.insert(entry.id);
        // The comparison is by address: the lookup has to return this very entry and not another
        // one that lists the same variant.
        for (const QString& variant : entry.variants)
            EXPECT_EQ(shipped.byGlyph(variant), &entry) << variant.toStdString();
    }
    // Skin tones reach a built-in name only through the catalog entry of its glyph.
    for (const QString& glyph : builtInGlyphs())
        EXPECT_TRUE(shipped.byGlyph(glyph)) << glyph.toStdString();
    EXPECT_EQ(shipped.byName(u"thumbs up"_s)->id, u"1f44d");
    EXPECT_EQ(shipped.byName(u"thumbs up"_s)->variants.size(), 5);
}

TEST(SpokenEmojiCatalogTest, BuiltInNamesAreUniqueNormalisedKeys)
{
    const auto& names = builtInGlyphs();
    EXPECT_EQ(names.size(), 229);
    // Lookups use normalised names, so a key that normalisation would change, such as "Thumbs-Up",
    // could not be reached.
    for (auto it = names.begin(); it != names.end(); ++it)
        EXPECT_EQ(normalizedName(it.key()), it.key());
    EXPECT_EQ(names.value(u"heart on fire"_s), QString::fromUcs4(U"\u2764\uFE0F\u200D\U0001F525"))
        << "the joiner belongs in the glyph";
    EXPECT_EQ(names.value(u"100"_s), u"💯");
    // A flag is a pair of regional indicator letters, here U and S, and not a single code point.
    EXPECT_EQ(names.value(u"us flag"_s), QString::fromUcs4(U"\U0001F1FA\U0001F1F8"));
}

} // namespace
