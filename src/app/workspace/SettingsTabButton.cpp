/*
 * Draws a flat text tab whose checked state, first set in the constructor, picks both the text
 * colour and whether the bar is painted.
 */
#include "app/workspace/SettingsTabButton.h"

#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QPainter>

namespace cantomelle {

namespace {

constexpr int verticalSpace = 18;
constexpr int barHeight = 2;

} // namespace

SettingsTabButton::SettingsTabButton(const QString& title, bool selected, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCheckable(true);
    setChecked(selected);
    setFont(StudioFont::sized(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

QSize SettingsTabButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Leaves 18 pixels above and below the text: a font height of 16 gives a button 52 pixels
    // high.
    return { metrics.horizontalAdvance(text()), metrics.height() + 2 * verticalSpace };
}

void SettingsTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(isChecked() ? studioAccent() : studioSecondaryText());
    painter.drawText(rect(), Qt::AlignCenter, text());
    // The bar covers the bottom 2 pixels, so at height 52 it starts at y 50.
    if (isChecked())
        painter.fillRect(QRect(0, height() - barHeight, width(), barHeight), studioAccent());
}

} // namespace cantomelle
