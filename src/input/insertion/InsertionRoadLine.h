#pragma once

#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace cantomelle {

// The Setup page's line that says how dictated text reaches other apps in this session, read
// again every `refreshInterval` while it is shown, as a road the person allows opens or closes.
// Hidden where there is nothing to say. Main thread only.
class InsertionRoadLine final : public QWidget {
    Q_OBJECT

public:
    static constexpr Seconds refreshInterval { 2.0 };

    InsertionRoadLine(std::function<std::optional<QString>()> road, QWidget* parent = nullptr);

    QString text() const;
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<std::optional<QString>()> m_road;
    QLabel* m_line = nullptr;
    TaskHandle<> m_refreshing;
};

} // namespace cantomelle
