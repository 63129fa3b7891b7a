#pragma once

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QVariantAnimation>

namespace cantomelle {

// An entrance drawn as an effect, so the layout never moves while it plays: the content
// fades from `startOpacity` and slides horizontally from `startOffset` into place along
// `curve`; with reduced motion it shows in place at once.
class EntranceEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    struct Shape {
        qreal startOpacity = 0;
        qreal startOffset = 0;
        QEasingCurve curve;
    };

    explicit EntranceEffect(Shape shape, QObject* parent = nullptr);

    static qreal opacityAt(const Shape& shape, qreal progress, bool reduceMotion);
    static qreal offsetAt(const Shape& shape, qreal progress, bool reduceMotion);

    // From the start to in place over `seconds`; at once when `reduceMotion`.
    void reveal(double seconds, bool reduceMotion);
    // In place at once, as when the content was already shown.
    void showRevealed();

    qreal progress() const { return m_progress; }
    qreal opacity() const { return opacityAt(m_shape, m_progress, m_reduceMotion); }
    qreal offset() const { return offsetAt(m_shape, m_progress, m_reduceMotion); }
    QVariantAnimation& animation() { return m_animation; }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    void setProgress(qreal progress);

    Shape m_shape;
    QVariantAnimation m_animation;
    qreal m_progress = 0;
    bool m_reduceMotion = false;
};

} // namespace cantomelle
