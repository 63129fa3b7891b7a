/*
 * Converts between stored second counts and Qt date-times, and writes dates through ICU patterns
 * chosen by skeleton and locale. Formatting first passes the number through the range check, then
 * moves the local wall-clock fields into a UTC instant for ICU. Text and picker formats take their
 * pattern from the same per-thread cache, so both show one order of fields. When ICU can't supply
 * a formatter, both fall back to Qt's short format.
 */
#include "runtime/ReferenceDate.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <map>
#include <memory>

namespace cantomelle::ReferenceDate {

namespace {

const QDateTime& earliest()
{
    static const QDateTime date(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

const QDateTime& latest()
{
    static const QDateTime date(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    return date;
}

icu::UnicodeString icuText(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// One formatter per locale and skeleton and thread: building a pattern generator costs far
// more than formatting, and a list formats a date per row.
icu::SimpleDateFormat* formatter(const QString& skeleton, const QLocale& locale)
{
    thread_local std::map<QString, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    // A locale name holds no space, so the first space splits the key unambiguously, as in "en_US
    // yMMMd".
    const QString key = locale.name() + u' ' + skeleton;
    if (const auto found = formatters.find(key); found != formatters.end())
        return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    // Must come before the generator is used, since a failed creation leaves no object. Failures
    // aren't cached, so the next call tries again.
    if (U_FAILURE(status))
        return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(icuText(skeleton), status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    // Qt decides the local time (it follows TZ as it changes); ICU only writes the fields.
    format->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
    // The map keeps ownership; the pointer stays good as entries are added, but belongs to this
    // thread alone.
    return formatters.emplace(key, std::move(format)).first->second.get();
}

} // namespace

std::optional<QDateTime> toDateTime(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    // Rounding hides binary fractions: 0.001 s after the reference gives 978307200001 ms.
    const double milliseconds = std::round((seconds + secondsFrom1970) * 1000.0);
    // Compared as doubles before the cast, because converting an out-of-range double to qint64 is
    // undefined.
    if (milliseconds < double(earliest().toMSecsSinceEpoch()) || milliseconds > double(latest().toMSecsSinceEpoch()))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds)).toLocalTime();
}

double fromDateTime(const QDateTime& dateTime)
{
    return double(dateTime.toMSecsSinceEpoch()) / 1000.0 - secondsFrom1970;
}

QString format(double seconds, const QString& skeleton, const QLocale& locale)
{
    const std::optional<QDateTime> local = toDateTime(seconds);
    if (!local)
        return {};
    icu::SimpleDateFormat* format = formatter(skeleton, locale);
    if (!format)
        return locale.toString(*local, QLocale::ShortFormat);
    // The local wall-clock fields, as an instant that the UTC formatter writes unchanged.
    const QDateTime wall(local->date(), local->time(), Qt::UTC);
    icu::UnicodeString text;
    // With local time at UTC+2, 12:30 UTC becomes a wall time of 14:30 marked UTC, and ICU writes
    // 14:30.
    format->format(UDate(wall.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString dateEditFormat(const QString& skeleton, const QLocale& locale)
{
    icu::SimpleDateFormat* format = formatter(skeleton, locale);
    if (!format)
        return locale.dateFormat(QLocale::ShortFormat);
    icu::UnicodeString icuPattern;
    format->toPattern(icuPattern);
    const QString pattern(reinterpret_cast<const QChar*>(icuPattern.getBuffer()), icuPattern.length());
    // The patterns share letters and quoting but for the year: ICU's "y" is the whole year.
    QString converted;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A doubled quote toggles twice and so leaves the state as it was; the quotes themselves
        // are copied.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('y')) {
            converted += c;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == QLatin1Char('y'))
            ++run;
        // "d MMM y" becomes "d MMM yyyy", while "yy" stays two digits.
        converted += run == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        // The loop's own increment steps over the last letter of the run.
        i += run - 1;
    }
    return converted;
}

} // namespace cantomelle::ReferenceDate
