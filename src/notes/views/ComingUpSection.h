#pragma once

#include "notes/CalendarEvent.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace cantomelle {

class ComingUpModel;

// The Notes section's block of upcoming meetings, by the model's state: an invitation to turn
// it on, a row saying the calendar service cannot be reached, or today's and tomorrow's next
// meetings, each with Start notes. Refreshes the model whenever it is shown and whenever the
// application becomes active while it is.
class ComingUpSection final : public QWidget {
    Q_OBJECT

public:
    using Start = std::function<void(const CalendarEvent& event)>;

    // `openOnlineAccounts` is none where the desktop has no accounts settings to open.
    ComingUpSection(ComingUpModel& model, Start start, std::function<void()> openOnlineAccounts,
                    QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* invitation();
    QWidget* accessOff();
    void addReady();

    ComingUpModel& m_model;
    Start m_start;
    std::function<void()> m_openOnlineAccounts;
    QVBoxLayout* m_layout;
};

} // namespace cantomelle
