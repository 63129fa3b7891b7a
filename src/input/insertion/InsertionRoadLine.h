#pragma once

#include "ui/RoadLine.h"

#include <functional>
#include <optional>

namespace cantomelle {

// The Setup page's line that says how dictated text reaches other apps in this session, read
// again each time `watch` says the road changed, as a road the person allows opens or closes.
// Hidden where there is nothing to say. Main thread only.
class InsertionRoadLine final : public RoadLine {
    Q_OBJECT

public:
    using Watch = std::function<void(QObject* receiver, std::function<void()> changed)>;

    InsertionRoadLine(std::function<std::optional<QString>()> road, const Watch& watch, QWidget* parent = nullptr);

private:
    void refresh();

    std::function<std::optional<QString>()> m_road;
};

} // namespace cantomelle
