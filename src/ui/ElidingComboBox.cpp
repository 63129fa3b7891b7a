/*
 * Draws a combo box with its current text elided to the edit field the style leaves free. The same
 * field width serves shownText and painting, so both agree.
 */
#include "ui/ElidingComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace cantomelle {

namespace {

constexpr int shortestItem = 8;

} // namespace

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) { }

QSize ElidingComboBox::minimumSizeHint() const
{
    const QSize whole = QComboBox::minimumSizeHint();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style adds its frame and arrow to this text size: with an `x` 7 pixels wide, the letters
    // take 56.
    const QSize letters(fontMetrics().horizontalAdvance(QLatin1Char('x')) * shortestItem, fontMetrics().height());
    const QSize few = style()->sizeFromContents(QStyle::CT_ComboBox, &option, letters, this);
    // The smaller width wins, so a box with only short items is not widened.
    return { std::min(whole.width(), few.width()), whole.height() };
}

int ElidingComboBox::textWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
}

QString ElidingComboBox::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textWidth());
}

void ElidingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only this copy of the option is changed; currentText() stays whole.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace cantomelle
