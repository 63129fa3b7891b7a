/*
 * Checks how dictated mail addresses such as "john dot smith at example dot com" are found and
 * joined into written form. The patterns only propose candidates; the words around a candidate
 * then decide whether it is accepted, since "at" is also an ordinary preposition. The same search
 * is tested through its two results, the rebuilt text and the list of ranges. Long texts skip the
 * search for spoken forms.
 */
#include "cleanup/SpokenEmailAddresses.h"
#include "cleanup/SpokenEmailPatterns.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

struct RebuildCase {
    const char* dictated;
    const char* rebuilt;
};

void PrintTo(const RebuildCase& c, std::ostream* os)
{
    *os << "«" << c.dictated << "»";
}

class RebuildSpokenEmailTest : public ::testing::TestWithParam<RebuildCase> { };

TEST_P(RebuildSpokenEmailTest, JoinsOnlyAcceptedAddresses)
{
    EXPECT_EQ(
        rebuildSpokenEmailAddresses(QString::fromUtf8(GetParam().dictated)), QString::fromUtf8(GetParam().rebuilt));
}

// Spoken "dot", "underscore", "dash" and "plus" turn into their signs and the domain is
// lowercased. The part before the sign can keep its capitals, as "Bob.Smith" does, though the lone
// "Bob" comes out as "bob". One text may hold several addresses, and the words around them stay as
// they were.
const RebuildCase joined[] = {
    { "email me at john dot smith at example dot com", "email me at john.smith@example.com" },
    { "send the revised invoice to j dot doe at example dot org", "send the revised invoice to j.doe@example.org" },
    { "Bob.Smith at Example.COM is mine", "Bob.Smith@example.com is mine" },
    { "Bob at example dot com", "bob@example.com" },
    { "write to jo at example dot co dot uk today", "write to jo@example.co.uk today" },
    { "my address is: ann underscore lee plus news at mail dot example dot io",
        "my address is: ann_lee+news@mail.example.io" },
    { "reach me, sam dash k at example dot dev", "reach me, sam-k@example.dev" },
    { "ping ops @ example.com now", "ping ops@example.com now" },
    { "send this to a dot b at x dot ai and c at y dot me", "send this to a.b@x.ai and c@y.me" },
};
INSTANTIATE_TEST_SUITE_P(Joined, RebuildSpokenEmailTest, ::testing::ValuesIn(joined));

const RebuildCase leftAlone[] = {
    { "John Smith at example dot com", "John Smith at example dot com" },
    { "I met Sarah at example dot com", "I met Sarah at example dot com" },
    { "look at example dot com", "look at example dot com" },
    { "my email is john smith at example dot com", "my email is john smith at example dot com" },
    { "Sarah's at example dot com", "Sarah's at example dot com" },
    { "jo at example dot community", "jo at example dot community" },
    { "open \"bob at example dot com\" now", "open \"bob at example dot com\" now" },
    { "run `bob at example dot com`", "run `bob at example dot com`" },
    { "see https://x.io/bob at example dot com", "see https://x.io/bob at example dot com" },
    { "already bob@example.com here", "already bob@example.com here" },
    { "we are at home dot com", "we are at home dot com" },
};
INSTANTIATE_TEST_SUITE_P(LeftAlone, RebuildSpokenEmailTest, ::testing::ValuesIn(leftAlone));

TEST(SpokenEmailLimits, LongLocalPartOrLabelIsNotJoined)
{
    // 65 characters are one more than a local part may have, and 64 one more than a domain label
    // may have. The last check shows that a local part of exactly 64 is still joined.
    const QString local = QString(65, u'a');
    const QString label = QString(64, u'b');
    EXPECT_EQ(rebuildSpokenEmailAddresses(u"to "_s + local + u" at example dot com"_s),
        u"to "_s + local + u" at example dot com"_s);
    EXPECT_EQ(
        rebuildSpokenEmailAddresses(u"to ann at "_s + label + u" dot com"_s), u"to ann at "_s + label + u" dot com"_s);
    EXPECT_EQ(rebuildSpokenEmailAddresses(u"to "_s + QString(64, u'a') + u" at example dot com"_s),
        u"to "_s + QString(64, u'a') + u"@example.com"_s);
}

TEST(SpokenEmailLimits, TextsOverTheScanLimitAreOnlySearchedForWrittenAddresses)
{
    const QString tail = u" email me at bob at example dot com and ann@example.org"_s;
    QString longText = u"x"_s;
    // The filler grows at the front until filler and tail together are one over the limit. A space
    // after each run of four letters keeps it looking like words and not like one huge token.
    while (longText.size() + tail.size() < kSpokenEmailScanLimit + 1)
        longText.prepend(longText.size() % 5 == 4 ? u' ' : u'x');
    longText += tail;
    // The limit is counted in bytes. The text is pure ASCII, so its length in characters is the
    // same, and this confirms that the loop stopped at the right size.
    ASSERT_EQ(longText.toUtf8().size(), kSpokenEmailScanLimit + 1);
    EXPECT_EQ(rebuildSpokenEmailAddresses(longText), longText);
    const std::vector<TextRange> ranges = emailAddressRanges(longText);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(longText.mid(ranges[0].start, ranges[0].length), u"ann@example.org"_s);

    // Dropping one filler character brings the text exactly to the limit, and the spoken search
    // runs again. The three ranges are the written address, the spoken one, and the written one
    // found a second time.
    const QString fitting = longText.mid(1);
    EXPECT_EQ(emailAddressRanges(fitting).size(), 3u);
}

// The ranges are not in text order: the written address comes first although "bob" stands before
// it. Code that replaces text by these ranges has to sort them and handle duplicates.
TEST(EmailAddressRanges, WrittenFirstThenAcceptedSpoken)
{
    const QString text = u"email me at bob at example dot com or ann@example.org, not John Smith at example dot com"_s;
    std::vector<QString> found;
    for (const TextRange& range : emailAddressRanges(text))
        found.push_back(text.mid(range.start, range.length));
    // A written address is also a spoken match that holds "@": it is reported twice.
    EXPECT_EQ(
        found, (std::vector<QString> { u"ann@example.org"_s, u"bob at example dot com"_s, u"ann@example.org"_s }));
}

TEST(EmailAddressRanges, SpokenWithAtSignIsAcceptedWhateverStandsBefore)
{
    // With "at" in place of the sign, this same sentence is refused in the table of texts left
    // alone.
    const QString text = u"I met Sarah @ example dot com"_s;
    ASSERT_EQ(emailAddressRanges(text).size(), 1u);
}

// Pins the sizes of the patterns and word lists, so adding or dropping a character or an entry
// fails here until the number is updated. A change that keeps the length goes unnoticed.
TEST(SpokenEmailPatterns, HaveTheirFullLength)
{
    EXPECT_EQ(spokenEmailPattern().pattern().size(), 386);
    EXPECT_EQ(emailCuePattern().pattern().size(), 104);
    EXPECT_EQ(emailNamedCuePattern().pattern().size(), 89);
    EXPECT_EQ(emailSendToPattern().pattern().size(), 249);
    EXPECT_EQ(emailCueWords().size(), 41);
    EXPECT_EQ(emailPersonVerbs().size(), 26);
    EXPECT_EQ(emailPlaceWords().size(), 157);
}

} // namespace
