/*
 * Sets up the shared entrance effect with the card's offset, duration and a curve that rushes
 * ahead early, then settles gently.
 */
#include "recordingpanel/CardRevealEffect.h"

namespace cantomelle {

namespace {

QEasingCurve revealCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.16, 1), QPointF(0.3, 1), QPointF(1, 1));
    return curve;
}

} // namespace

CardRevealEffect::CardRevealEffect(QObject* parent) : EntranceEffect({ 0, hiddenOffset, revealCurve() }, parent)
{
    animation().setDuration(durationMs);
}

} // namespace cantomelle
