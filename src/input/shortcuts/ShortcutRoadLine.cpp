/*
 * Rebuilds its sentence from the hot key's current state on each of three change signals, keeping
 * no copy of that state.
 */
#include "input/shortcuts/ShortcutRoadLine.h"

#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutRoad.h"

namespace cantomelle {

ShortcutRoadLine::ShortcutRoadLine(HotKey& hotKey, ShortcutOwner owner, QString toggleCommand, QWidget* parent)
    : RoadLine(parent), m_hotKey(&hotKey), m_owner(owner), m_toggleCommand(std::move(toggleCommand))
{
    setObjectName(QStringLiteral("setup.shortcutRoad"));
    connect(&hotKey, &HotKey::statusChanged, this, &ShortcutRoadLine::refresh);
    connect(&hotKey, &HotKey::shortcutChanged, this, &ShortcutRoadLine::refresh);
    connect(&hotKey, &HotKey::applyingChanged, this, &ShortcutRoadLine::refresh);
    // The signals report only later changes, so the first text needs a direct call.
    refresh();
}

void ShortcutRoadLine::refresh()
{
    // The pointer turns null when the hot key is destroyed; the line then keeps its last text.
    if (!m_hotKey)
        return;
    setRoad(shortcutRoadText(shortcutRoadFacts(*m_hotKey, m_owner, m_toggleCommand)));
}

} // namespace cantomelle
