/*
 * Draws a selectable button by hand: frame first, then the circle at the right, then the label in
 * the space left over. The selection is set from outside through setSelected; a click does not
 * change it here. Colours and frame come from a StyleChoiceButtonStyle built anew for each paint
 * from selection, focus and accent.
 */
#include "personalize/views/StyleChoiceButton.h"

#include "personalize/views/StyleChoices.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QPainter>

namespace cantomelle {

namespace {

constexpr int horizontalPadding = 13;
// Padding and content give the fixed height: 22 + 2 * 10 = 42.
constexpr int verticalPadding = 10;
constexpr int contentHeight = 22;
constexpr int symbolSize = 14;
constexpr int spacing = 9;

} // namespace

StyleChoiceButton::StyleChoiceButton(const QString& identifier, const QColor& accent, QWidget* parent)
    : QAbstractButton(parent), m_identifier(identifier), m_accent(accent)
{
    setObjectName(QStringLiteral("cleanup.style.") + identifier);
    setText(StyleChoices::label(identifier));
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The grid chooses the columns from its width; a button never widens it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // m_selected is false already; the call is needed for the font and the accessible description.
    setSelected(false);
}

void StyleChoiceButton::setSelected(bool selected)
{
    m_selected = selected;
    setFont(StudioFont::sized(13, selected ? QFont::DemiBold : QFont::Medium));
    setAccessibleDescription(selected ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
    update();
}

StyleChoiceButtonStyle StyleChoiceButton::buttonStyle() const
{
    return StyleChoiceButtonStyle { m_selected, hasFocus(), m_accent };
}

QSize StyleChoiceButton::sizeHint() const
{
    const int labelWidth = fontMetrics().horizontalAdvance(text());
    // A label 80 wide needs 80 + 9 + 14 + 26 = 129, so the minimum of 148 wins; one 120 wide gives
    // 169.
    return QSize(std::max(minimumWidth, labelWidth + spacing + symbolSize + 2 * horizontalPadding),
        contentHeight + 2 * verticalPadding);
}

// Leaves the label out, since a label that does not fit is elided when painted.
QSize StyleChoiceButton::minimumSizeHint() const
{
    return QSize(minimumWidth, contentHeight + 2 * verticalPadding);
}

void StyleChoiceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StyleChoiceButtonStyle look = buttonStyle();
    // Must come first: it fills the background, and the opacity it sets on the painter stays, so
    // the symbol and label dim with the frame while pressed.
    look.paintFrame(painter, rect(), isDown());
    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QString symbol = m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    // QRect::right() is the last pixel inside, hence the + 1. In a button 148 wide the content
    // covers 13 to 134, the symbol 121 to 134 and the label 13 to 111, which leaves the 9 pixels
    // of spacing.
    const QRect symbolRect(
        content.right() - symbolSize + 1, content.center().y() - symbolSize / 2, symbolSize, symbolSize);
    painter.drawPixmap(symbolRect, Symbols::pixmap(symbol, symbolSize, look.labelColor(), devicePixelRatioF()));
    painter.setPen(look.labelColor());
    painter.setFont(font());
    const QRect labelRect = content.adjusted(0, 0, -(symbolSize + spacing), 0);
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(text(), Qt::ElideRight, labelRect.width()));
}

} // namespace cantomelle
