/*
 * Checks that spoken or slightly misspelled addresses and domains are rewritten to the form the
 * user saved. The table test runs both passes in order, repairSavedAddresses() first and
 * repairDomains() on its result, with the same saved words, so a row shows the final text and not
 * which pass changed it. The later tests look at the pieces alone: the prepared entries, the
 * spelled-out key, the gaps between words and the one-edit comparison.
 */
#include "personalize/SavedAddressRepair.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::DictionaryNearMatch;
using namespace Qt::StringLiterals;

namespace {

struct AddressCase {
    std::vector<const char*> saved;
    const char* dictated;
    const char* repaired;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << "«" << c.dictated << "»";
}

QStringList savedWords(const std::vector<const char*>& words)
{
    QStringList list;
    for (const char* word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

class SavedAddressRepairTest : public ::testing::TestWithParam<AddressCase> { };

TEST_P(SavedAddressRepairTest, WritesTheSavedForm)
{
    const QStringList saved = savedWords(GetParam().saved);
    EXPECT_EQ(repairDomains(repairSavedAddresses(QString::fromUtf8(GetParam().dictated), saved), saved),
        QString::fromUtf8(GetParam().repaired));
}

// Names are matched by sound, so "John" finds "jon", and the commas dictated between the parts
// disappear while the final full stop stays. The case is that of the saved word, whether it has
// capitals or not.
const AddressCase repaired[] = {
    { { "example.com" }, "visit example dot com today", "visit example.com today" },
    { { "example.com" }, "visit Example.com today", "visit example.com today" },
    { { "example.com" }, "visit exmple.com today", "visit example.com today" },
    { { "jon.smith@example.com" }, "write to John dot Smith at example dot com", "write to jon.smith@example.com" },
    { { "jon.smith@example.com" }, "write to John, dot, Smith, at, example, dot, com.",
        "write to jon.smith@example.com." },
    { { "zentorial.com" }, "open zentoriel dot com", "open zentorial.com" },
    { { "sample.com" }, "open sample dot com", "open sample.com" },
    { { "Ann.Lee@Example.com" }, "ann dot lee at example dot com", "Ann.Lee@Example.com" },
};
INSTANTIATE_TEST_SUITE_P(Repaired, SavedAddressRepairTest, ::testing::ValuesIn(repaired));

const AddressCase unchanged[] = {
    { { "example.com", "exmple.co" }, "visit exmple.com today", "visit exmple.com today" },
    { { "jon.smith@example.com" }, "write to John dot Smith; at example dot com",
        "write to John dot Smith; at example dot com" },
    { { "sample.com" }, "open sampel dot com", "open sampel dot com" },
    { { "ab.io" }, "ab dot io", "ab dot io" },
    { { "example.com" }, "mail ann@Example.com", "mail ann@Example.com" },
    { { "example.com" }, "see \"example dot com\"", "see \"example dot com\"" },
    { { "example.com" }, "see www.example dot com", "see www.example dot com" },
    { { "example.com" }, "a/example dot com", "a/example dot com" },
    { { "exam.co" }, "Exam.co", "Exam.co" },
};
INSTANTIATE_TEST_SUITE_P(Unchanged, SavedAddressRepairTest, ::testing::ValuesIn(unchanged));

TEST(SavedAddressRepair, LaterStartAtEqualCostWins)
{
    // "my" would join the address at cost 1; starting at "jon" costs no more.
    const QStringList saved { u"jon.smith@example.com"_s };
    EXPECT_EQ(repairSavedAddresses(u"mail jon dot smith at exampel dot com"_s, saved), u"mail jon.smith@example.com"_s);
}

TEST(SavedAddressRepair, EntriesSkipLongWordsShortKeysAndRepeats)
{
    // At 121 characters this domain is too long to be kept.
    const QString longDomain = QString(117, u'a') + u".com"_s;
    const std::vector<Saved> entries
        = savedEntries({ u"example.com"_s, u"Example.com"_s, u"ab.io"_s, longDomain, u"plain"_s, u"jo@x.io"_s });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].written, u"jo@x.io"_s);
    EXPECT_TRUE(entries[1].email);
    EXPECT_EQ(entries[1].local, u"jo"_s);
    EXPECT_EQ(entries[0].written, u"example.com"_s);
    EXPECT_FALSE(entries[0].email);
    EXPECT_EQ(entries[0].key, u"exampledotcom"_s);
    EXPECT_EQ(entries[0].last, u"com"_s);
    EXPECT_EQ(entries[0].nameSound, sound(u"example"));
}

TEST(SavedAddressRepair, SpelledKeyAndGaps)
{
    EXPECT_EQ(spelledKey(u"Ann.Lee@Example.com"), u"anndotleeatexampledotcom"_s);
    // Dot, at sign, underscore and hyphen are spelled out as words; the plus stays as it is.
    EXPECT_EQ(spelledKey(u"a_b-c+d"), u"aunderscorebdashc+d"_s);
    // The text between two words is either blank, where a comma may be among the spaces, or
    // exactly one symbol. Refusing ". " keeps the end of a sentence from being read as the dot of
    // an address.
    EXPECT_EQ(gapSymbol(u" , ").blank, true);
    EXPECT_EQ(gapSymbol(u"@").symbol, u"at"_s);
    EXPECT_FALSE(gapSymbol(u". ").valid) << "a symbol and a blank";
    EXPECT_FALSE(gapSymbol(u"..").valid);
    EXPECT_FALSE(gapSymbol(u";").valid);
}

TEST(SavedAddressRepair, OneEditAway)
{
    // One missing letter or one wrong letter is accepted. Equal texts are refused because they are
    // zero edits apart, and the last pair needs two.
    EXPECT_TRUE(isOneEditAway(u"exmple.com", u"example.com"));
    EXPECT_TRUE(isOneEditAway(u"exbmple.com", u"example.com"));
    EXPECT_FALSE(isOneEditAway(u"example.com", u"example.com"));
    EXPECT_FALSE(isOneEditAway(u"exmple.co", u"example.com"));
}

} // namespace
