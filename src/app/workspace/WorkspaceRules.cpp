#include "app/workspace/WorkspaceRules.h"

#include "input/shortcuts/DoubleTapKey.h"

#include <algorithm>

namespace cantomelle::WorkspaceRules {

namespace {

const QString readyState = QStringLiteral("Ready");

} // namespace

bool sidebarFolded(bool sidebarCollapsed, double windowWidth)
{
    return sidebarCollapsed || windowWidth < foldWidth;
}

TogglePlace togglePlace(bool sidebarCollapsed, double windowWidth)
{
    if (windowWidth < foldWidth)
        return TogglePlace::none;
    return sidebarCollapsed ? TogglePlace::rowList : TogglePlace::header;
}

QString toggleText(bool sidebarCollapsed)
{
    return sidebarCollapsed ? QStringLiteral("Show the menu") : QStringLiteral("Hide the menu");
}

bool statusStripVisible(std::optional<Section> section, const RecorderView& recorder)
{
    return section == Section::dictation || recorder.recording || recorder.busy || recorder.hasRecoveryText
        || recorder.state != readyState;
}

bool statusLineVisible(bool folded, const RecorderView& recorder)
{
    return folded || recorder.recording || recorder.busy || recorder.state != readyState;
}

int statusStripPadding(double viewportWidth)
{
    return viewportWidth < narrowStripWidth ? 20 : 28;
}

QString shortcutHint(const QString& doubleTapKey, const QString& shortcutDisplayText)
{
    const DoubleTapKey key = fromRawValue<DoubleTapKey>(doubleTapKey).value_or(DoubleTapKey::off);
    if (key == DoubleTapKey::off)
        return shortcutDisplayText + QStringLiteral(" to dictate");
    return QStringLiteral("Double-tap ") + doubleTapKeyName(key) + QStringLiteral(" to dictate");
}

ExitLayer exitLayer(bool originalVisible, bool historyVisible, bool reading)
{
    if (originalVisible)
        return ExitLayer::original;
    if (historyVisible)
        return ExitLayer::history;
    if (reading)
        return ExitLayer::reading;
    return ExitLayer::none;
}

bool selectionClosesHistory(double viewportWidth, const std::optional<QUuid>& before, const std::optional<QUuid>& after)
{
    return viewportWidth < narrowHistoryWidth && before != after;
}

bool widthHidesOriginal(double viewportWidth, bool historyVisible)
{
    return viewportWidth < originalPanelWidth && historyVisible;
}

std::optional<QUuid> syncedSelection(const std::optional<QUuid>& selected, const std::vector<QUuid>& history)
{
    if (selected && std::find(history.begin(), history.end(), *selected) != history.end())
        return selected;
    if (history.empty())
        return std::nullopt;
    return history.front();
}

} // namespace cantomelle::WorkspaceRules
