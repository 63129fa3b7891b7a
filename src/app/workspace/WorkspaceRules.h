#pragma once

#include "app/workspace/Section.h"
#include "runtime/SharedList.h"
#include "store/CaptureResult.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace cantomelle {

// The workspace's layout and event rules as plain functions of its state, so that every
// window decides the same way and the rules can be checked without widgets.
namespace WorkspaceRules {

inline constexpr double foldWidth = 900;
inline constexpr double narrowStripWidth = 800;
inline constexpr double originalPanelWidth = 1140;
inline constexpr double narrowHistoryWidth = 960;

// What the recorder shows, as the strip and the sidebar read it.
struct RecorderView {
    bool recording = false;
    bool busy = false;
    bool hasRecoveryText = false;
    QString state;
};

bool sidebarFolded(bool sidebarCollapsed, double windowWidth);

// Where the fold toggle sits: in the header of the unfolded sidebar, first in the row list
// when the user folded a wide window, nowhere when the width folded it.
enum class TogglePlace { header, rowList, none };
TogglePlace togglePlace(bool sidebarCollapsed, double windowWidth);
QString toggleText(bool sidebarCollapsed);

// The strip shows on the Dictation page, and elsewhere while the recorder has anything to say
// beyond words that went in.
bool statusStripVisible(std::optional<Section> section, const RecorderView& recorder);
bool statusLineVisible(bool folded, const RecorderView& recorder);
int statusStripPadding(double viewportWidth);

// "macDoubleTapKey" is "off", "control" or "globe"; anything else counts as off. While
// recording the same key finishes; a shortcut that could not be registered is not offered.
// `desktopRoad`, given in a session where the desktop's own shortcut may start dictation (a
// Wayland one, where the tap is not heard), is said instead of a shortcut not registered.
QString shortcutHint(const QString& doubleTapKey, const QString& shortcutDisplayText, bool shortcutReady = true,
    bool recording = false, const std::optional<QString>& desktopRoad = std::nullopt);

// The innermost open layer that Escape closes.
enum class ExitLayer { none, original, history, reading };
ExitLayer exitLayer(bool originalVisible, bool historyVisible, bool reading);

// A different selection on a narrow detail column closes the history column.
bool selectionClosesHistory(double viewportWidth, const std::optional<QUuid>& before, const std::optional<QUuid>& after);
// Narrowing the detail column below the original panel's width with the history open hides the original.
bool widthHidesOriginal(double viewportWidth, bool historyVisible);

// The selection kept by `syncSelection`: the current one while it is still in the history.
std::optional<QUuid> syncedSelection(const std::optional<QUuid>& selected, const SharedList<CaptureResult>& history);

// Room kept for the window manager's frame around a window that opens as large as it may.
inline constexpr QSize windowFrameAllowance { 16, 48 };
// The size a window opens at: `wanted` where it fits the screen's available area with its
// frame, else as much of that area as it can have, never below `minimum`.
QSize fittedWindowSize(QSize wanted, QSize minimum, const QRect& available);

// A press on the background moves the window only once the pointer has been dragged at
// least the desktop's drag distance, so a plain click never leaves a move pending.
bool dragStartsMove(QPoint pressed, QPoint now, int dragDistance);

} // namespace WorkspaceRules

} // namespace cantomelle
