/*
 * Decides what a workspace window shows, which layer closes, what stays selected and how large it
 * opens, from the arguments alone. Nothing here keeps state or touches a widget, so the caller
 * applies each answer. Width limits are compared with "less than", so a width equal to its limit
 * counts as wide.
 */
#include "app/workspace/WorkspaceRules.h"

#include "input/shortcuts/DoubleTapKey.h"

#include <algorithm>

namespace cantomelle::WorkspaceRules {

namespace {

// Both texts are compared with the recorder's state character for character. If the recorder's
// wording changed alone, an idle recorder would seem to have something to say.
const QString readyState = QStringLiteral("Ready");
const QString insertedState = QStringLiteral("Inserted into the original field.");

} // namespace

bool sidebarFolded(bool sidebarCollapsed, double windowWidth)
{
    return sidebarCollapsed || windowWidth < foldWidth;
}

TogglePlace togglePlace(bool sidebarCollapsed, double windowWidth)
{
    // Width is tested first because the setting cannot unfold a narrow window: 899 gives none,
    // while 900 gives rowList or header.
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
    // Words that went in leave nothing to say over other pages (the sidebar card says it), so
    // a finished dictation does not push every page down until the next one.
    return section == Section::dictation || recorder.recording || recorder.busy || recorder.hasRecoveryText
        || (recorder.state != readyState && recorder.state != insertedState);
}

bool statusLineVisible(bool folded, const RecorderView& recorder)
{
    // Inserted words still count here, unlike in statusStripVisible(), so on the Dictation page
    // the line can report them.
    return folded || recorder.recording || recorder.busy || recorder.state != readyState;
}

int statusStripPadding(double viewportWidth)
{
    return viewportWidth < narrowStripWidth ? 20 : 28;
}

QString shortcutHint(const QString& doubleTapKey, const QString& shortcutDisplayText, bool shortcutReady,
    bool recording, const std::optional<QString>& desktopRoad)
{
    const DoubleTapKey key = fromRawValue<DoubleTapKey>(doubleTapKey).value_or(DoubleTapKey::off);
    const QString action = recording ? QStringLiteral(" to finish") : QStringLiteral(" to dictate");
    // Where the desktop has a road of its own the session is Wayland's, and the tap, heard
    // through X11's raw keys, never comes from another app.
    if (key != DoubleTapKey::off && !desktopRoad)
        return QStringLiteral("Double-tap ") + doubleTapKeyName(key) + action;
    // Without a registered shortcut, the Finish sentence wins while recording, and only an idle
    // recorder shows the desktop's road.
    if (!shortcutReady) {
        if (recording)
            return QStringLiteral("Click Finish when you're done");
        return desktopRoad.value_or(QStringLiteral("Shortcut unavailable. Click Dictate to start."));
    }
    return shortcutDisplayText + action;
}

ExitLayer exitLayer(bool originalVisible, bool historyVisible, bool reading)
{
    // One layer is named per call: with all three open, three presses of Escape close the
    // original, then the history, then reading.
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

std::optional<QUuid> syncedSelection(const std::optional<QUuid>& selected, const SharedList<CaptureResult>& history)
{
    if (selected && std::ranges::find(history, *selected, &CaptureResult::id) != history.end())
        return selected;
    if (history.empty())
        return std::nullopt;
    return history.front().id;
}

QSize fittedWindowSize(QSize wanted, QSize minimum, const QRect& available)
{
    // Bounding to an invalid rectangle, as passed when there is no screen, would shrink the window
    // to its minimum.
    if (!available.isValid())
        return wanted.expandedTo(minimum);
    // On an available area of 1024 by 768 the frame allowance leaves 1008 by 720, so a wanted 1200
    // by 800 opens at that size. Expanding last lets the minimum win on a smaller screen.
    return wanted.boundedTo(available.size() - windowFrameAllowance).expandedTo(minimum);
}

bool dragStartsMove(QPoint pressed, QPoint now, int dragDistance)
{
    // Horizontal and vertical travel are added: 6 across and 4 down make 10, which reaches a drag
    // distance of 10.
    return (now - pressed).manhattanLength() >= dragDistance;
}

} // namespace cantomelle::WorkspaceRules
