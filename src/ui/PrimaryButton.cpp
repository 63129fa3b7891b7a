/*
 * Draws a push button entirely by itself: an accent-coloured rounded rectangle with an optional
 * symbol and the title centred on it as one block. The size hint and the painting compute the
 * content width by the same rule, so a change to one must be made in the other. The setters ask
 * for a new layout only when the hint depends on what they change.
 */
#include "ui/PrimaryButton.h"

#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

namespace {

constexpr int symbolSpacing = 6;

} // namespace

PrimaryButton::PrimaryButton(const QString& title, bool fills, QWidget* parent)
    : QPushButton(title, parent), m_fills(fills)
{
    setFont(StudioFont::sized(fontSize, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    // The height stays at the hint either way; only the width may grow.
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PrimaryButton::setSymbol(const QString& symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void PrimaryButton::setCornerRadius(int radius)
{
    // The radius plays no part in the size hint, so a repaint is enough.
    m_cornerRadius = radius;
    update();
}

void PrimaryButton::setSymbolSize(int size)
{
    m_symbolSize = size;
    updateGeometry();
    update();
}

QColor PrimaryButton::labelColor(bool darkScheme)
{
    return darkScheme ? QColor(Qt::black) : QColor(Qt::white);
}

qreal PrimaryButton::opacity(bool pressed, bool enabled)
{
    // Pressed is tested first, so it wins whatever the enabled state.
    if (pressed)
        return 0.7;
    return enabled ? 1.0 : 0.6;
}

bool PrimaryButton::isDarkScheme(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so the split is at the middle; it is the window colour that
    // decides, not the accent.
    return palette.color(QPalette::Window).lightness() < 128;
}

QSize PrimaryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    // The gap counts only between a symbol and a title. With a 13-pixel symbol and a 60-pixel
    // title the width is 13 + 6 + 60 + 2 * 15 = 109; with the symbol alone it is 43.
    if (!m_symbol.isEmpty())
        width += m_symbolSize + (text().isEmpty() ? 0 : symbolSpacing);
    const int height = std::max(metrics.height(), m_symbolSize);
    return { width + 2 * horizontalMargin, height + 2 * verticalMargin };
}

QSize PrimaryButton::minimumSizeHint() const
{
    return sizeHint();
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to all the drawing below, so fill, symbol and title dim together.
    painter.setOpacity(opacity(isDown(), isEnabled()));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, studioAccent());

    const QColor ink = labelColor(isDarkScheme(palette()));
    const QFontMetrics metrics(font());
    int contentWidth = metrics.horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        contentWidth += m_symbolSize + (text().isEmpty() ? 0 : symbolSpacing);
    // At the hinted width of 109 the content takes 79, so the symbol starts at 15 and the title at
    // 15 + 13 + 6 = 34.
    int x = (width() - contentWidth) / 2;
    if (!m_symbol.isEmpty()) {
        const QPixmap pixmap = Symbols::pixmap(m_symbol, m_symbolSize, ink, devicePixelRatioF());
        painter.drawPixmap(QPoint(x, (height() - m_symbolSize) / 2), pixmap);
        x += m_symbolSize + symbolSpacing;
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace cantomelle
