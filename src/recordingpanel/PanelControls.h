#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>

namespace cantomelle {

// The capsule's background: filled black (blue after saved words) with a faint white
// outline, and a glowing blue border at the opacity the view gives.
class PanelCapsule final : public QWidget {
    Q_OBJECT

public:
    explicit PanelCapsule(QWidget* parent = nullptr);

    void setFill(const QColor& fill);
    // 0 hides the border; `glowRadius` is the glow's reach in points.
    void setBorder(qreal opacity, qreal glowRadius);
    qreal borderOpacity() const { return m_borderOpacity; }
    const QColor& fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::black;
    qreal m_borderOpacity = 0;
    qreal m_glowRadius = 0;
};

// A round or plain button with one symbol; it never takes the keyboard focus.
class SymbolButton final : public QAbstractButton {
    Q_OBJECT

public:
    struct Style {
        QString symbol;
        int symbolSize = 12;
        QColor symbolColor = Qt::white;
        // Transparent for no circle.
        QColor circle = Qt::transparent;
        // A 1-point outline of the circle; transparent for none.
        QColor ring = Qt::transparent;
    };

    SymbolButton(Style style, const QString& help, const QString& accessibleLabel, QWidget* parent = nullptr);

    const Style& style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};

// The copy or review button: a symbol and a short title side by side, or stacked when the
// capsule stands upright.
class TitledSymbolButton final : public QAbstractButton {
    Q_OBJECT

public:
    TitledSymbolButton(const QString& symbol, const QString& title, bool stacked, QFont titleFont, QSize size,
        QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_stacked;
};

// Draws `symbol` in `rect`, or a plain glyph standing in for it when the icon theme lacks it.
void paintPanelSymbol(QPainter& painter, const QRectF& rect, const QString& symbol, int size, const QColor& color);

} // namespace cantomelle
