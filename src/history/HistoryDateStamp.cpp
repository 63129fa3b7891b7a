/*
 * Formats one moment twice through ReferenceDate, as a day and as a time, and puts the two
 * plain-text labels at opposite ends of a row.
 */
#include "history/HistoryDateStamp.h"

#include "runtime/ReferenceDate.h"

#include <QHBoxLayout>
#include <QLabel>

namespace cantomelle {

namespace {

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
    // Both texts are set once, in the default locale; another moment needs a new stamp.
    layout->addWidget(stampLabel(dayText(createdAt), this));
    layout->addStretch();
    layout->addWidget(stampLabel(timeText(createdAt), this));
}

QString HistoryDateStamp::dayText(double createdAt, const QLocale& locale)
{
    return ReferenceDate::format(createdAt, QStringLiteral("MMMd"), locale);
}

QString HistoryDateStamp::timeText(double createdAt, const QLocale& locale)
{
    // The letter j asks for the hour form the locale prefers: 3:05 PM in US English is 15:05 in
    // German.
    return ReferenceDate::format(createdAt, QStringLiteral("jmm"), locale);
}

} // namespace cantomelle
