/*
 * Turns a stored time into seconds since 2001. Blank text gives no time; a positive number is
 * taken as a count since 1970, and anything else is tried against the date patterns in turn. The
 * formatters are built once by the constructor and reused by each call to parse.
 */
#include "store/WisprFlowTimes.h"

#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>
#include <vector>

namespace cantomelle {

namespace {

constexpr double kSeconds1970To2001 = 978'307'200;
// Larger numbers are milliseconds. 1700000000 stays as it is, and 1700000000000 is divided by 1000
// to the same value; less 978307200, both give 721692800.
constexpr double kMillisecondsAbove = 1e11;

constexpr std::array<const char16_t*, 8> kPatterns = {
    u"yyyy-MM-dd HH:mm:ss.SSS xxx",
    u"yyyy-MM-dd HH:mm:ss xxx",
    u"yyyy-MM-dd HH:mm:ss.SSSxxx",
    u"yyyy-MM-dd HH:mm:ssxxx",
    u"yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX",
    u"yyyy-MM-dd'T'HH:mm:ssXXXXX",
    u"yyyy-MM-dd HH:mm:ss.SSS",
    u"yyyy-MM-dd HH:mm:ss",
};

// Spaces and tabs, not line breaks.
QString trimSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto space = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != u'\u2028' && c != u'\u2029' && c != u'\v' && c != u'\f' && c != u'\u0085'; };
    while (start < end && space(text.at(start)))
        ++start;
    while (end > start && space(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Zero and negative numbers are not taken as times here, and their text goes on to the date
    // patterns.
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value > kMillisecondsAbove ? value / 1000 : value;
}

} // namespace

// Defined here so that the header needs no ICU; the destructor is in this file too, since it needs
// the complete type.
struct WisprFlowTimes::Formats {
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> formats;
};

WisprFlowTimes::WisprFlowTimes() : m_formats(std::make_unique<Formats>())
{
    const icu::Locale posix("en_US_POSIX");
    for (const char16_t* pattern : kPatterns) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern), posix, status);
        // A pattern ICU rejects is left out, and the others still work.
        if (U_FAILURE(status))
            continue;
        // The format takes ownership of the zone. It applies to the two patterns without an
        // offset, so "2001-01-01 00:00:10" gives 10.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
        // Strict parsing refuses impossible dates such as month 13 instead of rolling them over.
        format->setLenient(false);
        m_formats->formats.push_back(std::move(format));
    }
}

WisprFlowTimes::~WisprFlowTimes() = default;

std::optional<double> WisprFlowTimes::parse(const QString& raw) const
{
    const QString text = trimSpaces(raw);
    if (text.isEmpty())
        return std::nullopt;
    if (const auto seconds = number(text))
        return *seconds - kSeconds1970To2001;
    const icu::UnicodeString unicode(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    for (const auto& format : m_formats->formats) {
        icu::ParsePosition position(0);
        const UDate date = format->parse(unicode, position);
        // The pattern must use up the whole text; otherwise one without an offset could accept the
        // start of a longer text and ignore the rest.
        if (position.getErrorIndex() < 0 && position.getIndex() == unicode.length())
            return date / 1000 - kSeconds1970To2001;
    }
    return std::nullopt;
}

} // namespace cantomelle
