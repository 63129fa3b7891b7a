#include "ui/StudioStyle.h"

#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"

#include <QStyleOption>

#include <algorithm>

namespace cantomelle {

namespace {

template <class Option>
bool drawOverSecondary(const QProxyStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget)
{
    const auto* typed = qstyleoption_cast<const Option*>(option);
    if (!typed)
        return false;
    Option shown(*typed);
    shown.palette.setColor(QPalette::Window, studioSecondaryText());
    style.baseStyle()->drawPrimitive(element, &shown, painter, widget);
    return true;
}

} // namespace

StudioStyle::StudioStyle() = default;

void StudioStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const bool mark = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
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
    if (type == CT_PushButton && button && !(button->features & QStyleOptionButton::Flat))
        size.setWidth(std::max(size.width(), contents.width() + 2 * buttonLabelPadding));
    return size;
}

} // namespace cantomelle
