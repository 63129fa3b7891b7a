#pragma once

#include "notes/CalendarEvent.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace cantomelle {

class ComingUpModel;

// One listed meeting: when, title and detail, and Start notes. The time label is worked out
// afresh each time the row is drawn, so "Now" and "Today" follow the clock between refreshes.
class ComingUpMeetingRow final : public QWidget {
    Q_OBJECT

public:
    ComingUpMeetingRow(CalendarEvent event, const ComingUpModel& model,
                       std::function<void(const CalendarEvent&)> start, QWidget* parent = nullptr);

    QString whenText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CalendarEvent m_event;
    const ComingUpModel& m_model;
    QLabel* m_when;
};

} // namespace cantomelle
