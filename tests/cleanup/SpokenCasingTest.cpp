/*
 * Checks that casing lost in an edit is taken back from the spoken text, and that the first letter
 * is made a capital unless the word has its own casing. The helper tested last recognises such
 * words, for example "iPhone", by a small first letter with a capital further in.
 */
#include "cleanup/SpokenCasing.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::CleanupRepair;

namespace {

struct CasingCase {
    const char16_t* spoken;
    const char16_t* edited;
    const char16_t* restored;
};

// GoogleTest uses this to describe a row in its output; the edited text is enough to tell the rows
// apart.
std::ostream& operator<<(std::ostream& os, const CasingCase& c)
{
    return os << '"' << QString::fromUtf16(c.edited).toStdString() << '"';
}

class RestoreSpokenCasingTest : public ::testing::TestWithParam<CasingCase> { };

TEST_P(RestoreSpokenCasingTest, Restores)
{
    EXPECT_EQ(restoreSpokenCasing(QString::fromUtf16(GetParam().spoken), QString::fromUtf16(GetParam().edited)),
        QString::fromUtf16(GetParam().restored));
}

// The words have to correspond: a dropped "um" at the start is tolerated, but an added "today"
// leaves "Iphone" as edited. "we met." gains a capital, while "iPhone" and an address keep their
// small first letter.
INSTANTIATE_TEST_SUITE_P(Edits, RestoreSpokenCasingTest,
    ::testing::Values(CasingCase { u"my iPhone broke", u"My Iphone broke.", u"My iPhone broke." },
        CasingCase { u"ask NASA and McKay", u"Ask Nasa and Mckay.", u"Ask NASA and McKay." },
        CasingCase { u"iPhone sales are up", u"Iphone sales are up.", u"iPhone sales are up." },
        CasingCase { u"ann@site.com wrote", u"ann@site.com wrote.", u"ann@site.com wrote." },
        CasingCase { u"we met", u"we met.", u"We met." },
        CasingCase { u"um my iPhone broke", u"my Iphone broke.", u"My iPhone broke." },
        CasingCase { u"éclair time", u"éclair time.", u"Éclair time." },
        CasingCase { u"my iPhone broke", u"My Iphone broke today.", u"My Iphone broke today." },
        CasingCase { u"I think so", u"i think so.", u"I think so." }));

TEST(SpokenCasingTest, LowerFirstWithCapitalInside)
{
    EXPECT_TRUE(startsLowerWithInnerCapital(u"iPhone"));
    EXPECT_TRUE(startsLowerWithInnerCapital(u"eBay"));
    EXPECT_FALSE(startsLowerWithInnerCapital(u"Phone"));
    EXPECT_FALSE(startsLowerWithInnerCapital(u"phone"));
    EXPECT_FALSE(startsLowerWithInnerCapital(u""));
}

} // namespace
