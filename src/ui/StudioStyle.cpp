/*
 * Adjusts how the wrapped style draws and measures a few controls, and passes the rest through.
 * The drawing overrides let the base style paint and then lay a ring on top when the control has
 * keyboard focus, while a dark scheme's check and radio marks are drawn by the base style from an
 * altered copy of the option. Sizes start from the base style's answer and are only ever widened.
 */
#include "ui/StudioStyle.h"

#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace cantomelle {

namespace {

// Draws the mark only if the option really is an Option, and returns whether it did, so the caller
// can try another type. The copy has the full type because the base style casts it again to read
// the subclass fields, and the caller's palette must stay untouched.
template <class Option>
bool drawOverSecondary(const QProxyStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget)
{
    const auto* typed = qstyleoption_cast<const Option*>(option);
    if (!typed)
        return false;
    Option shown(*typed);
    shown.palette.setColor(QPalette::Window, studioSecondaryText());
    // Goes to the base style directly, as this style's own drawPrimitive could take the same
    // branch again.
    style.baseStyle()->drawPrimitive(element, &shown, painter, widget);
    return true;
}

// Only keyboard focus is shown, as the desktop does: a click leaves no ring behind.
bool showsFocusRing(const QStyleOption* option, const QWidget* widget)
{
    if (!option || !(option->state & QStyle::State_HasFocus))
        return false;
    // Some callers draw without a widget, and then the option's state decides alone. A widget that
    // is given must hold the focus itself.
    return (option->state & QStyle::State_KeyboardFocusChange) && (!widget || widget->hasFocus());
}

void drawFocusRing(const QStyleOption* option, QPainter* painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(StudioStyle::focusRingColor(option->palette), StudioStyle::focusRingWidth);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so half its width of inset keeps it within the rectangle,
    // where it isn't clipped. With a width of 2 the inset is 1, and the ring covers the outermost
    // 2 units.
    const qreal inset = StudioStyle::focusRingWidth / 2.0;
    painter->drawRoundedRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset), 4, 4);
    painter->restore();
}

} // namespace

// With no base style passed, QProxyStyle wraps the platform's default one.
StudioStyle::StudioStyle() = default;

QColor StudioStyle::focusRingColor(const QPalette& palette)
{
    // A light blue on the dark scheme's black and greys, a deep blue on the light scheme's white.
    return PrimaryButton::isDarkScheme(palette) ? QColor(140, 196, 250) : QColor(0, 80, 180);
}

void StudioStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // The base style paints first, or the button's own fill would cover the ring.
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && showsFocusRing(option, widget))
        drawFocusRing(option, painter);
}

void StudioStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const bool ringed
        = control == CC_ComboBox || control == CC_SpinBox || control == CC_Slider || control == CC_ToolButton;
    if (ringed && showsFocusRing(option, widget))
        drawFocusRing(option, painter);
}

void StudioStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameFocusRect && option) {
        // Check boxes, radio buttons and list rows ask for this; the base style's is a faint line.
        drawFocusRing(option, painter);
        return;
    }
    if (element == PE_FrameLineEdit && showsFocusRing(option, widget)) {
        // The frame is still wanted here, so the ring is added to it, unlike the focus rectangle
        // above, which it replaces.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        drawFocusRing(option, painter);
        return;
    }
    const bool mark = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    // The helpers draw as part of this condition: the second runs only if the first rejected the
    // option's type. A light scheme, a missing option or another option type falls through to the
    // base style.
    if (mark && option && PrimaryButton::isDarkScheme(option->palette)
        && (drawOverSecondary<QStyleOptionButton>(*this, element, option, painter, widget)
            || drawOverSecondary<QStyleOptionViewItem>(*this, element, option, painter, widget)))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize StudioStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& contents, const QWidget* widget) const
{
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // A label 100 wide gets at least 100 + 2 × 14 = 128. Flat buttons have no border to touch and
    // keep the base size.
    if (type == CT_PushButton && button && !(button->features & QStyleOptionButton::Flat))
        size.setWidth(std::max(size.width(), contents.width() + 2 * buttonLabelPadding));
    // A button whose menu opens on a click draws its arrow in the corner, over a centred
    // label unless both sides make room for it.
    if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option); type == CT_ToolButton && tool
        && tool->features.testFlag(QStyleOptionToolButton::HasMenu)
        && !tool->features.testFlag(QStyleOptionToolButton::MenuButtonPopup))
        size.setWidth(size.width() + 2 * pixelMetric(PM_MenuButtonIndicator, option, widget));
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option); type == CT_ComboBox && combo) {
        // The option's rectangle is not the size being worked out, so a copy with that size is
        // used to ask how wide the arrow would be. For contents of 100 and an arrow of 20 the box
        // is at least 100 + 20 + 14 = 134 wide.
        QStyleOptionComboBox probe(*combo);
        probe.rect = QRect(QPoint(), size);
        const int arrow = subControlRect(CC_ComboBox, &probe, SC_ComboBoxArrow, widget).width();
        size.setWidth(std::max(size.width(), contents.width() + arrow + buttonLabelPadding));
    }
    return size;
}

} // namespace cantomelle
