/*
 * Computes sizes and positions for the floating windows as pure functions of their arguments, with
 * no window or screen access. A size goes into panelOrigin, which picks the spot for the placement
 * and clamps it into the visible area; launcherFrame builds on the same origin. Results are in the
 * y-up frame and need flipped before Qt can use them.
 */
#include "recordingpanel/PanelGeometry.h"

#include <algorithm>

namespace cantomelle::PanelGeometry {

const std::vector<QString>& microphoneMessages()
{
    static const std::vector<QString> messages {
        QStringLiteral("Microphone not found.\nPick another one."),
        QStringLiteral("Microphone didn’t start.\nPick another one."),
        QStringLiteral("Mic sent silence.\nCheck the input."),
        QStringLiteral("Microphone is blocked.\nCheck sound settings."),
    };
    return messages;
}

bool isMicrophoneMessage(const std::optional<QString>& failure)
{
    if (!failure)
        return false;
    const auto& messages = microphoneMessages();
    // The whole text must match, line break and curly apostrophe included. A failure worded
    // differently gets the ordinary panel length.
    return std::find(messages.begin(), messages.end(), *failure) != messages.end();
}

QSizeF panelContentSize(const PanelSizeInputs& inputs)
{
    // The order of the checks is the priority: an active note outranks any copy prompt, and the
    // secure-input prompt keeps its lying shape even at the left edge.
    if (inputs.noteActive)
        return { 300, inputs.captureMode == NoteCaptureMode::bothSides ? 136.0 : 100.0 };
    if (inputs.copyPrompt && inputs.deliveryOutcome == InsertionOutcome::blockedBySecureInput)
        return { 308, kThickness };
    const bool left = inputs.placement == RecordingPanelPlacement::left;
    qreal length = 188;
    if (inputs.copyPrompt)
        length = left ? 100 : (inputs.offersRecoveryCopy ? 176 : 116);
    else if (!inputs.active && isMicrophoneMessage(inputs.speechFailure))
        length = left ? 120 : 264;
    // At the left edge the capsule stands upright, so length becomes the height: a copy prompt
    // there is 46 by 100.
    return left ? QSizeF(kThickness, length) : QSizeF(length, kThickness);
}

namespace {

QPointF clampedInto(const QRectF& visible, QPointF origin, QSizeF size)
{
    // The lower bound is applied last, so a window larger than the area keeps its left and lower
    // edges inside. A width of 308 in an area from 0 to 300 gives -8, then 0.
    const qreal x = std::max(visible.left(), std::min(visible.right() - size.width(), origin.x()));
    const qreal y = std::max(visible.top(), std::min(visible.bottom() - size.height(), origin.y()));
    return { x, y };
}

} // namespace

// In the y-up frame a QRectF's top() is its minY and bottom() its maxY.
QPointF panelOrigin(RecordingPanelPlacement placement, const QRectF& visible, QSizeF size)
{
    QPointF desired;
    switch (placement) {
    case RecordingPanelPlacement::bottom:
        desired = { visible.center().x() - size.width() / 2, visible.top() + kEdgeInset };
        break;
    case RecordingPanelPlacement::bottomRight:
        desired = { visible.right() - size.width() - kEdgeInset, visible.top() + kEdgeInset };
        break;
    case RecordingPanelPlacement::left:
        desired = { visible.left() + kEdgeInset, visible.center().y() - size.height() / 2 };
        break;
    }
    return clampedInto(visible, desired, size);
}

QRectF launcherFrame(RecordingPanelPlacement placement, bool expanded, const QRectF& visible)
{
    const QSizeF size = expanded ? QSizeF(std::min(kLauncherExpanded.width(), visible.width()),
                                       std::min(kLauncherExpanded.height(), visible.height()))
                                 : kLauncherCollapsed;
    // Expansion starts from the collapsed button's origin so that the card grows out of the
    // button. At the left the top edge stays put (y drops by 213 - 46 = 167), at bottom right the
    // right edge does (x drops by 287), and at the bottom the card grows right and up. The final
    // clamp handles small areas.
    QPointF origin = panelOrigin(placement, visible, kLauncherCollapsed);
    if (placement == RecordingPanelPlacement::left)
        origin.ry() -= size.height() - kLauncherCollapsed.height();
    else if (placement == RecordingPanelPlacement::bottomRight)
        origin.rx() -= size.width() - kLauncherCollapsed.width();
    return { clampedInto(visible, origin, size), size };
}

std::optional<std::size_t> screenUnderPointer(const std::vector<QRectF>& frames, QPointF pointer)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QRectF& f = frames[i];
        // With half-open edges, a pointer at x 1920 between two adjoining screens belongs only to
        // the right one; QRectF::contains would accept it for both.
        if (pointer.x() >= f.left() && pointer.x() < f.right() && pointer.y() >= f.top() && pointer.y() < f.bottom())
            return i;
    }
    return std::nullopt;
}

QRectF flipped(const QRectF& rect, qreal primaryHeight)
{
    // The height is subtracted too because the origin moves from the lower to the upper corner: y
    // 2, height 46 on a 1080 screen gives 1032. Applying it twice restores the rectangle.
    return { rect.x(), primaryHeight - rect.y() - rect.height(), rect.width(), rect.height() };
}

} // namespace cantomelle::PanelGeometry
