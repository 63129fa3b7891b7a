#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

namespace cantomelle {

// The line under a history row: the day (abbreviated month and day number) at the leading
// edge and the time of day at the trailing edge, both in local time. The row sets the font.
class HistoryDateStamp final : public QWidget {
    Q_OBJECT

public:
    // `createdAt` in seconds since 2001-01-01 UTC.
    explicit HistoryDateStamp(double createdAt, QWidget* parent = nullptr);

    static QString dayText(double createdAt, const QLocale& locale = QLocale());
    static QString timeText(double createdAt, const QLocale& locale = QLocale());
};

} // namespace cantomelle
