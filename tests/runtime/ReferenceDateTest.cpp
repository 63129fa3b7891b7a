/*
 * Converts between QDateTime and seconds counted from the start of 2001 in UTC, and writes such
 * seconds as text from a skeleton and a locale. The skeleton names the fields wanted and the
 * locale settles their order and signs, so one moment is written for several locales. The last
 * test ties the pattern for a date editor to that same text.
 */
#include "runtime/ReferenceDate.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cantomelle;

namespace {

TEST(ReferenceDateTest, CountsFromTheStartOf2001InUtc)
{
    const std::optional<QDateTime> start = ReferenceDate::toDateTime(0);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->toUTC(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // One day on is 24 * 3600 = 86 400 seconds.
    EXPECT_EQ(ReferenceDate::fromDateTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)), 86'400.0);
}

TEST(ReferenceDateTest, ValuesThatAreNoDateGiveNoneAndNoText)
{
    // 1e12 is finite, yet at about 31 700 years it is refused too, so a test for NaN and infinity
    // alone would not do.
    for (const double seconds : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), 1e300, -1e300, 1e12 }) {
        EXPECT_FALSE(ReferenceDate::toDateTime(seconds)) << seconds;
        EXPECT_EQ(ReferenceDate::format(seconds, QStringLiteral("MMMd")), QString()) << seconds;
    }
    // About 1 996 years before 2001, so large negative values within range must still give a date.
    EXPECT_TRUE(ReferenceDate::toDateTime(-63'000'000'000.0)) << "the first century";
}

struct SkeletonCase {
    const char* locale;
    const char* skeleton;
    const char* text;
};

class ReferenceDateFormat : public ::testing::TestWithParam<SkeletonCase> { };

TEST_P(ReferenceDateFormat, WritesTheLocalTimeInTheLocalesOrder)
{
    const SkeletonCase& c = GetParam();
    // Built in local time and written in local time, so the expected text does not depend on the
    // machine's time zone.
    const double seconds = ReferenceDate::fromDateTime(QDateTime(QDate(2026, 3, 4), QTime(9, 5)));
    QString text = ReferenceDate::format(seconds, QString::fromLatin1(c.skeleton), QLocale(QString::fromLatin1(c.locale)));
    // Newer locale data puts a narrow no-break space before AM and PM.
    text.replace(QChar(0x202F), QLatin1Char(' '));
    EXPECT_EQ(text, QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceDateFormat,
    ::testing::Values(SkeletonCase { "en_US", "MMMd", "Mar 4" }, SkeletonCase { "de_DE", "MMMd", "4. März" },
        SkeletonCase { "en_US", "jmm", "9:05 AM" }, SkeletonCase { "en_GB", "jmm", "09:05" },
        SkeletonCase { "en_US", "yMMMd", "Mar 4, 2026" }));

TEST(ReferenceDateTest, ADatePickerWritesTheDateAsTheTextBesideIt)
{
    const QDateTime when(QDate(2027, 1, 30), QTime(12, 0));
    for (const char* name : { "en_US", "en_GB", "de_DE" }) {
        const QLocale locale(QString::fromLatin1(name));
        EXPECT_EQ(locale.toString(when.date(), ReferenceDate::dateEditFormat(QStringLiteral("yMMMd"), locale)),
            ReferenceDate::format(ReferenceDate::fromDateTime(when), QStringLiteral("yMMMd"), locale))
            << name;
    }
}

} // namespace
