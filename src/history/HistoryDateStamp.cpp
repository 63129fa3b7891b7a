#include "history/HistoryDateStamp.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>

#include <memory>

namespace cantomelle {

namespace {

constexpr double kSecondsFrom1970To2001 = 978'307'200.0;

QDateTime localTime(double createdAt)
{
    return QDateTime::fromMSecsSinceEpoch(qint64((createdAt + kSecondsFrom1970To2001) * 1000.0));
}

QLabel* stampLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

HistoryDateStamp::HistoryDateStamp(double createdAt, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stampLabel(dayText(createdAt), this));
    layout->addStretch();
    layout->addWidget(stampLabel(timeText(createdAt), this));
}

QString HistoryDateStamp::dayText(double createdAt, const QLocale& locale)
{
    // The locale's own order and punctuation of an abbreviated month with its day.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_SUCCESS(status)) {
        const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("MMMd"), status);
        icu::SimpleDateFormat format(pattern, icuLocale, status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString text;
            format.format(UDate((createdAt + kSecondsFrom1970To2001) * 1000.0), text);
            return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
        }
    }
    return locale.toString(localTime(createdAt).date(), QStringLiteral("MMM d"));
}

QString HistoryDateStamp::timeText(double createdAt, const QLocale& locale)
{
    return locale.toString(localTime(createdAt).time(), QLocale::ShortFormat);
}

} // namespace cantomelle
