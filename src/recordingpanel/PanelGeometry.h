#pragma once

#include "input/insertion/InsertionOutcome.h"
#include "recordingpanel/RecordingPanelPlacement.h"
#include "notecapture/NoteCaptureMode.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// What decides the size of the recording capsule's window.
struct PanelSizeInputs {
    bool noteActive = false;
    NoteCaptureMode captureMode = NoteCaptureMode::voice;
    bool copyPrompt = false;
    InsertionOutcome deliveryOutcome = InsertionOutcome::notAttempted;
    bool offersRecoveryCopy = false;
    std::optional<QString> speechFailure;
    bool active = false;
    RecordingPanelPlacement placement = RecordingPanelPlacement::bottom;
};

// The geometry of the floating windows, in a frame whose origin is the lower-left corner of
// the primary screen and whose y grows upwards; the window layer flips it for Qt.
namespace PanelGeometry {

inline constexpr qreal kThickness = 46;
inline constexpr qreal kEdgeInset = 2;
inline constexpr QSizeF kLauncherCollapsed { 46, 46 };
inline constexpr QSizeF kLauncherExpanded { 333, 213 };

// The four sentences of a microphone that failed, each with its line break.
const std::vector<QString>& microphoneMessages();
bool isMicrophoneMessage(const std::optional<QString>& failure);

QSizeF panelContentSize(const PanelSizeInputs& inputs);
// The lower-left corner of a window of `size` at `placement` in `visible`, kept inside it.
QPointF panelOrigin(RecordingPanelPlacement placement, const QRectF& visible, QSizeF size);
QRectF launcherFrame(RecordingPanelPlacement placement, bool expanded, const QRectF& visible);
// The first frame holding `pointer` (lower and left edges included, upper and right ones
// not), or none.
std::optional<std::size_t> screenUnderPointer(const std::vector<QRectF>& frames, QPointF pointer);

// Between the y-up frame and Qt's y-down one, for a primary screen `primaryHeight` tall.
QRectF flipped(const QRectF& rect, qreal primaryHeight);

} // namespace PanelGeometry

} // namespace cantomelle
