/*
 * Plays a fade and slide by animating one progress value from 0 to 1. Each animation step goes
 * through setProgress, which asks for a repaint, and draw turns the progress into opacity and
 * offset through the two static functions.
 */
#include "ui/EntranceEffect.h"

#include <QPainter>

namespace cantomelle {

EntranceEffect::EntranceEffect(Shape shape, QObject* parent) : QGraphicsEffect(parent), m_shape(std::move(shape))
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(m_shape.curve);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setProgress(value.toReal()); });
}

qreal EntranceEffect::opacityAt(const Shape& shape, qreal progress, bool reduceMotion)
{
    // From a startOpacity of 0.2, progress 0.5 gives 0.2 + 0.8 * 0.5 = 0.6.
    return reduceMotion ? 1.0 : shape.startOpacity + (1.0 - shape.startOpacity) * progress;
}

qreal EntranceEffect::offsetAt(const Shape& shape, qreal progress, bool reduceMotion)
{
    // A startOffset of -40 at progress 0.25 gives -30.
    return reduceMotion ? 0.0 : shape.startOffset * (1.0 - progress);
}

void EntranceEffect::reveal(double seconds, bool reduceMotion)
{
    m_reduceMotion = reduceMotion;
    // Stopped first, so a running entrance cannot overwrite the progress set below.
    m_animation.stop();
    if (reduceMotion || seconds <= 0) {
        setProgress(1);
        return;
    }
    setProgress(0);
    m_animation.setDuration(int(seconds * 1000));
    m_animation.start();
}

void EntranceEffect::showRevealed()
{
    m_animation.stop();
    setProgress(1);
}

void EntranceEffect::setProgress(qreal progress)
{
    if (qFuzzyCompare(m_progress, progress))
        return;
    m_progress = progress;
    update();
}

QRectF EntranceEffect::boundingRectFor(const QRectF& rect) const
{
    const qreal offset = m_shape.startOffset;
    // Widened only on the side the content comes from, so the shifted drawing is not clipped.
    return offset < 0 ? rect.adjusted(offset, 0, 0, 0) : rect.adjusted(0, 0, offset, 0);
}

void EntranceEffect::draw(QPainter* painter)
{
    const qreal shown = opacity();
    if (shown <= 0)
        return;
    painter->save();
    // Multiplied, to keep an opacity the painter already has.
    painter->setOpacity(painter->opacity() * shown);
    painter->translate(offset(), 0);
    drawSource(painter);
    painter->restore();
}

} // namespace cantomelle
