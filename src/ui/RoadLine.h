#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace cantomelle {

// A Setup page line, in the callout font and the secondary colour, that says how something
// works in this session; hidden while there is nothing to say. Main thread only.
class RoadLine : public QWidget {
    Q_OBJECT

public:
    explicit RoadLine(QWidget* parent = nullptr);

    QString text() const;

protected:
    void setRoad(const std::optional<QString>& road);

private:
    QLabel* m_line = nullptr;
};

} // namespace cantomelle
