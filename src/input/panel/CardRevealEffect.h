#pragma once

#include <QGraphicsEffect>
#include <QVariantAnimation>

namespace cantomelle {

// The launcher card's entrance: it fades in while sliding 8 px into place over 0.22 s on a
// fast-out curve, or appears at once with reduced motion. Drawn as an effect so the card's
// layout never moves while it animates.
class CardRevealEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    static constexpr int durationMs = 220;
    static constexpr qreal hiddenOffset = 8;

    explicit CardRevealEffect(QObject* parent = nullptr);

    // From hidden to shown; animated unless `reduceMotion`.
    void reveal(bool reduceMotion);
    // Shown at once, as when the card is already unfolded when the launcher appears.
    void showRevealed();

    qreal opacity() const { return m_progress; }
    qreal offset() const { return m_reduceMotion ? 0 : hiddenOffset * (1 - m_progress); }
    QVariantAnimation& animation() { return m_animation; }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    void setProgress(qreal progress);

    QVariantAnimation m_animation;
    qreal m_progress = 0;
    bool m_reduceMotion = false;
};

} // namespace cantomelle
