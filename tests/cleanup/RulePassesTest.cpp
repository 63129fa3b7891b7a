/*
 * Table-driven checks of two text passes: one corrects "is" and "was" after a plural subject at
 * the start of a sentence, the other resolves a spoken correction such as "Monday, excuse me,
 * Tuesday" to the later weekday. A table row goes through its pass once and the whole result is
 * compared, so stray changes elsewhere in the text fail too. Rows with nullptr as second value are
 * texts the pass has to leave alone. Separate tests pin the size limit, above which both passes
 * return their input unchanged.
 */
#include "cleanup/RulePasses.h"

#include "TextCase.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using cantomelle::test::TextCase;

namespace {

class PluralSubjectVerbTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PluralSubjectVerbTest, Fixes)
{
    EXPECT_EQ(fixPluralSubjectVerb(GetParam().in()), GetParam().out());
}

INSTANTIATE_TEST_SUITE_P(
    Dictations, PluralSubjectVerbTest,
    ::testing::Values(TextCase{u"they is ready", u"they are ready"},
                      TextCase{u"Thanks. We was not late", u"Thanks. We were not late"},
                      TextCase{u"hey Sam, the reports is attached", u"hey Sam, the reports are attached"},
                      TextCase{u"Hi O’Brien, both invoices was missing.", u"Hi O’Brien, both invoices were missing."},
                      TextCase{u"Sorry for the delay.\n\nthe documents is attached", u"Sorry for the delay.\n\nthe documents are attached"},
                      TextCase{u"We is here. They was there? These tickets is due Friday",
                               u"We are here. They were there? These tickets are due Friday"},
                      TextCase{u"THEY IS READY", u"THEY ARE READY"},
                      TextCase{u"They Is ready", u"They are ready"},
                      TextCase{u"Great news 🎉. they is ready 👍", u"Great news 🎉. they are ready 👍"},
                      // No predicate word follows, or it is part of a name.
                      TextCase{u"the reports is", nullptr},
                      TextCase{u"they is ready.com", nullptr},
                      TextCase{u"they is ready/done", nullptr},
                      TextCase{u"they is readyish", nullptr},
                      // Not at a sentence start.
                      TextCase{u"I think they is ready", nullptr},
                      TextCase{u"the reports is ready", u"the reports are ready"},
                      TextCase{u"the report is ready", nullptr},
                      // Quoted, or inside a dictated quotation.
                      TextCase{u"\"Done. They is ready\"", nullptr},
                      TextCase{u"he said quote done. they is ready", nullptr},
                      TextCase{u"he said quote done unquote. they is ready", u"he said quote done unquote. they are ready"},
                      TextCase{u"`they is ready`", nullptr}));

// A plain TEST can share this name with the parameterized fixture because the instantiation prefix
// makes that suite "Dictations/PluralSubjectVerbTest". GoogleTest rejects two fixture classes
// under one suite name.
TEST(PluralSubjectVerbTest, SizeLimitInUtf8Bytes)
{
    // The limit is inclusive: 5000 bytes are still corrected and 5001 are not. The padding is not
    // compared, just the corrected beginning.
    const QString atLimit = test::paddedToBytes(QStringLiteral("they is ready"), 5000);
    const QString pastLimit = test::paddedToBytes(QStringLiteral("they is ready"), 5001);
    EXPECT_TRUE(fixPluralSubjectVerb(atLimit).startsWith(QStringLiteral("they are ready")));
    EXPECT_EQ(fixPluralSubjectVerb(pastLimit), pastLimit);
    // Two-byte letters: under 5001 units but over 5000 bytes.
    const QString wide = QStringLiteral("they is ready ") + QString(2500, QChar(0x00E9));
    // 14 ASCII characters and 2500 letters of two bytes make 2514 UTF-16 units but 5014 bytes. A
    // limit taken from QString::size() would let this text through.
    EXPECT_EQ(fixPluralSubjectVerb(wide), wide);
}

class WeekdayExcuseMeTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(WeekdayExcuseMeTest, Fixes)
{
    EXPECT_EQ(fixWeekdayExcuseMe(GetParam().in()), GetParam().out());
}

// The text from the first weekday up to the second is removed together with its commas or dashes,
// and the second keeps the casing it had. Corrections can be chained: "Monday, excuse me, Tuesday,
// excuse me, Wednesday" ends as "Wednesday". A whole weekday has to stand on both sides, so
// "Tuesdays", "Tuesday.com" and "tomorrow" do not complete the pattern.
INSTANTIATE_TEST_SUITE_P(
    Dictations, WeekdayExcuseMeTest,
    ::testing::Values(TextCase{u"see you Monday, excuse me, Tuesday", u"see you Tuesday"},
                      TextCase{u"Monday excuse me Tuesday", u"Tuesday"},
                      TextCase{u"monday excuse me tuesday", u"tuesday"},
                      TextCase{u"Let's meet Friday — excuse me — Saturday at ten.", u"Let's meet Saturday at ten."},
                      TextCase{u"on Monday–excuse me–Tuesday", u"on Tuesday"},
                      TextCase{u"Monday, excuse me, Tuesday, excuse me, Wednesday", u"Wednesday"},
                      TextCase{u"MONDAY EXCUSE ME TUESDAY", u"TUESDAY"},
                      TextCase{u"Monday excuse me, tomorrow", nullptr},
                      TextCase{u"Monday excuse me Tuesdays", nullptr},
                      TextCase{u"Monday excuse me Tuesday.com", nullptr},
                      TextCase{u"the file x/Monday excuse me Tuesday", nullptr},
                      TextCase{u"\"Monday, excuse me, Tuesday\"", nullptr},
                      TextCase{u"quote Monday excuse me Tuesday unquote", nullptr},
                      TextCase{u"excuse me, Monday", nullptr}));

TEST(WeekdayExcuseMeTest, SizeLimitInUtf8Bytes)
{
    const QString atLimit = test::paddedToBytes(QStringLiteral("Monday excuse me Tuesday"), 5000);
    const QString pastLimit = test::paddedToBytes(QStringLiteral("Monday excuse me Tuesday"), 5001);
    // The prefix reaches into the padding, which shows that the text after the kept weekday
    // follows on with a single space.
    EXPECT_TRUE(fixWeekdayExcuseMe(atLimit).startsWith(QStringLiteral("Tuesday word")));
    EXPECT_EQ(fixWeekdayExcuseMe(pastLimit), pastLimit);
}

} // namespace
