/*
 * Fades and slides its source while painting: the animation, or a direct call, sets one progress
 * value from 0 to 1, and draw derives both opacity and offset from it.
 */
#include "input/panel/CardRevealEffect.h"

#include <QPainter>

namespace cantomelle {

namespace {

QEasingCurve revealCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.16, 1), QPointF(0.3, 1), QPointF(1, 1));
    return curve;
}

} // namespace

CardRevealEffect::CardRevealEffect(QObject* parent)
    : QGraphicsEffect(parent)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(revealCurve());
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setProgress(value.toReal()); });
}

void CardRevealEffect::reveal(bool reduceMotion)
{
    // Set before any progress change because offset() reads it.
    m_reduceMotion = reduceMotion;
    m_animation.stop();
    if (reduceMotion) {
        setProgress(1);
        return;
    }
    // Hides the card before the first animation step.
    setProgress(0);
    m_animation.start();
}

void CardRevealEffect::showRevealed()
{
    m_animation.stop();
    setProgress(1);
}

void CardRevealEffect::setProgress(qreal progress)
{
    if (qFuzzyCompare(m_progress, progress))
        return;
    m_progress = progress;
    update();
}

QRectF CardRevealEffect::boundingRectFor(const QRectF& rect) const
{
    // Leaves room on the right for the shifted drawing: at progress 0.25 the card is painted 6 px
    // to the right at a quarter of its opacity.
    return rect.adjusted(0, 0, hiddenOffset, 0);
}

void CardRevealEffect::draw(QPainter* painter)
{
    if (m_progress <= 0)
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * m_progress);
    painter->translate(offset(), 0);
    drawSource(painter);
    painter->restore();
}

} // namespace cantomelle
