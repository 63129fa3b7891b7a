/*
 * Checks the day and time texts of a history entry's stamp in several locales, then that the built
 * widget carries the same two texts. localDate turns a wall-clock moment into the seconds the
 * stamp takes. The table passes an explicit locale to the static text functions, while the widget
 * test compares against their default one.
 */
#include "history/HistoryDateStamp.h"

#include <QDateTime>
#include <QLabel>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// The parts are read in the machine's own time zone, so 9:05 is 9:05 wherever the tests run. The
// subtraction moves Unix seconds to the later starting point that createdAt counts from.
double localDate(int year, int month, int day, int hour, int minute)
{
    const QDateTime local(QDate(year, month, day), QTime(hour, minute));
    return double(local.toSecsSinceEpoch()) - 978'307'200.0;
}

// Newer locale data puts a narrow no-break space before AM and PM.
QString withPlainSpaces(QString text)
{
    return text.replace(QChar(0x202F), QLatin1Char(' '));
}

struct StampCase {
    const char* name;
    const char* locale;
    int month, day, hour, minute;
    const char* dayText;
    const char* timeText;
};

class DateStamp : public ::testing::TestWithParam<StampCase> { };

TEST_P(DateStamp, ShowsTheDayAndTheTimeInTheLocale)
{
    const StampCase& c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    const double createdAt = localDate(2026, c.month, c.day, c.hour, c.minute);
    EXPECT_EQ(HistoryDateStamp::dayText(createdAt, locale), QString::fromUtf8(c.dayText));
    EXPECT_EQ(withPlainSpaces(HistoryDateStamp::timeText(createdAt, locale)), QString::fromUtf8(c.timeText));
}

INSTANTIATE_TEST_SUITE_P(Cases, DateStamp,
    ::testing::Values(StampCase { "EnglishMorning", "en_US", 3, 4, 9, 5, "Mar 4", "9:05 AM" },
        StampCase { "EnglishEvening", "en_US", 12, 31, 23, 59, "Dec 31", "11:59 PM" },
        StampCase { "German", "de_DE", 3, 4, 9, 5, "4. März", "09:05" },
        StampCase { "British", "en_GB", 3, 4, 21, 5, "4 Mar", "21:05" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateStampTest, TheDayLeadsAndTheTimeTrails)
{
    const double createdAt = localDate(2026, 3, 4, 9, 5);
    const HistoryDateStamp stamp(createdAt);
    // The indexes below rest on the order in which findChildren lists the labels, not on where
    // they sit on screen.
    const QList<QLabel*> labels = stamp.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), HistoryDateStamp::dayText(createdAt));
    EXPECT_EQ(labels[1]->text(), HistoryDateStamp::timeText(createdAt));
}

} // namespace
