/*
 * Shows the text the road function returns, asked at construction and at each change the watch
 * reports.
 */
#include "input/insertion/InsertionRoadLine.h"

namespace cantomelle {

InsertionRoadLine::InsertionRoadLine(std::function<std::optional<QString>()> road, const Watch& watch, QWidget* parent)
    : RoadLine(parent), m_road(std::move(road))
{
    setObjectName(QStringLiteral("setup.insertionRoad"));
    if (watch)
        watch(this, [this] { refresh(); });
    refresh();
}

void InsertionRoadLine::refresh()
{
    // An empty function counts as nothing to say.
    setRoad(m_road ? m_road() : std::nullopt);
}

} // namespace cantomelle
