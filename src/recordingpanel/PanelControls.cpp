/*
 * Paints the capsule background and the buttons by hand with QPainter instead of a style. The
 * setters and constructors only store values, and each paintEvent draws from them. Both button
 * classes draw their symbol through paintPanelSymbol, which tries the icon pixmap first and falls
 * back to a text glyph. Outlines are inset by half their pen width so that they stay inside the
 * widget.
 */
#include "recordingpanel/PanelControls.h"

#include "recordingpanel/RecordingPanelView.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

namespace {

// The radius is half the shorter side, so the ends are round whether the capsule lies or stands: a
// 187 by 45 rectangle gets 22.5.
QPainterPath capsulePath(const QRectF& rect)
{
    QPainterPath path;
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// What stands in for a symbol the icon theme does not have.
QString glyphFor(const QString& symbol)
{
    if (symbol == QStringLiteral("xmark"))
        return QStringLiteral("✕");
    if (symbol == QStringLiteral("stop.fill"))
        return QStringLiteral("■");
    if (symbol == QStringLiteral("checkmark"))
        return QStringLiteral("✓");
    // The prefix match covers every variant of the mark; an unknown name ends as a bullet below,
    // so the place is not left blank.
    if (symbol.startsWith(QStringLiteral("exclamationmark")))
        return QStringLiteral("!");
    return QStringLiteral("•");
}

} // namespace

void paintPanelSymbol(QPainter& painter, const QRectF& rect, const QString& symbol, int size, const QColor& color)
{
    // The pixmap is made for the device's pixel ratio to stay sharp on scaled screens. Centring
    // must therefore use its device-independent size, since its raw pixel size would shift the
    // symbol there.
    const QPixmap pixmap = Symbols::pixmap(symbol, size, color, painter.device()->devicePixelRatioF());
    if (!pixmap.isNull()) {
        const QSizeF logical = pixmap.deviceIndependentSize();
        painter.drawPixmap(QPointF(rect.center().x() - logical.width() / 2, rect.center().y() - logical.height() / 2),
            pixmap);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(size);
    font.setWeight(QFont::DemiBold);
    // The fallback changes font and pen, so the painter's state is saved and restored; callers go
    // on drawing with their own settings.
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, glyphFor(symbol));
    painter.restore();
}

PanelCapsule::PanelCapsule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("capsule"));
}

void PanelCapsule::setFill(const QColor& fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    update();
}

void PanelCapsule::setBorder(qreal opacity, qreal glowRadius)
{
    m_borderOpacity = opacity;
    m_glowRadius = glowRadius;
    update();
}

void PanelCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide reaches 0.5 to each side of its path, so this inset keeps the whole line inside
    // the widget. The blue border below is 1.5 wide and uses 0.75 for the same reason.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(capsulePath(outline), m_fill);
    QColor faint = Qt::white;
    faint.setAlphaF(0.18f);
    painter.strokePath(capsulePath(outline), QPen(faint, 1));
    if (m_borderOpacity <= 0)
        return;
    // Set after the fill and the faint outline, so the opacity fades only the blue border and its
    // glow.
    painter.setOpacity(m_borderOpacity);
    // The glow: wider, fainter strokes inside the capsule's own outline.
    const QRectF border = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // The widest, faintest stroke comes first and the narrower ones add to it, which makes the
    // glow strongest at the outline. With a radius of 4 the widths run 5.5, 4.5, 3.5, 2.5 and the
    // alphas rise from 0.045 to 0.18. A radius below 1 draws no glow.
    for (int step = int(m_glowRadius); step > 0; --step) {
        QColor glow = RecordingPanelView::blue;
        glow.setAlphaF(float(0.9 * 0.25 * (1.0 - qreal(step) / (m_glowRadius + 1))));
        painter.strokePath(capsulePath(border), QPen(glow, 1.5 + step));
    }
    painter.strokePath(capsulePath(border), QPen(RecordingPanelView::blue, 1.5));
}

SymbolButton::SymbolButton(Style style, const QString& help, const QString& accessibleLabel, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(std::move(style))
{
    setFixedSize(24, 24);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setToolTip(help);
    setAccessibleName(accessibleLabel);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style.circle.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_style.circle);
        painter.drawEllipse(QRectF(rect()));
    }
    if (m_style.ring.alpha() > 0) {
        painter.setPen(QPen(m_style.ring, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    paintPanelSymbol(painter, QRectF(rect()), m_style.symbol, m_style.symbolSize, m_style.symbolColor);
}

TitledSymbolButton::TitledSymbolButton(
    const QString& symbol, const QString& title, bool stacked, QFont titleFont, QSize size, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_stacked(stacked)
{
    setText(title);
    setFont(titleFont);
    setFixedSize(size);
    setFocusPolicy(Qt::NoFocus);
}

void TitledSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(font());
    const qreal symbolSize = 13;
    if (m_stacked) {
        // Centres symbol, a gap of 2 and the text as one block. At height 46 with text 15 high,
        // top is 8 and the text starts at 23.
        const qreal top = (height() - symbolSize - 2 - metrics.height()) / 2;
        paintPanelSymbol(painter, QRectF(0, top, width(), symbolSize), m_symbol, int(symbolSize), Qt::white);
        painter.drawText(QRectF(0, top + symbolSize + 2, width(), metrics.height()), Qt::AlignCenter, text());
        return;
    }
    // Centres symbol, a gap of 4 and the text as one group: width 80 and text 40 put the symbol at
    // 11.5 and the text at 28.5. A title that is too wide is capped to the remaining room, so left
    // becomes 0 and the symbol stays whole.
    const qreal textWidth = std::min(metrics.horizontalAdvance(text()), width() - symbolSize - 4);
    const qreal left = (width() - symbolSize - 4 - textWidth) / 2;
    paintPanelSymbol(painter, QRectF(left, 0, symbolSize, height()), m_symbol, int(symbolSize), Qt::white);
    painter.drawText(QRectF(left + symbolSize + 4, 0, textWidth, height()), Qt::AlignCenter, text());
}

} // namespace cantomelle
