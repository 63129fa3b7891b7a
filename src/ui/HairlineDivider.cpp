/*
 * Fills a widget fixed to one pixel in one direction and expanding in the other. Both public
 * constructors delegate to the private one, where an empty optional stands for the palette's
 * colour.
 */
#include "ui/HairlineDivider.h"

#include "ui/StudioColors.h"

#include <QPainter>

namespace cantomelle {

HairlineDivider::HairlineDivider(QWidget* parent, Qt::Orientation orientation)
    : HairlineDivider(std::nullopt, orientation, parent)
{
}

HairlineDivider::HairlineDivider(const QColor& color, Qt::Orientation orientation, QWidget* parent)
    : HairlineDivider(std::optional(color), orientation, parent)
{
}

HairlineDivider::HairlineDivider(std::optional<QColor> color, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_color(std::move(color))
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void HairlineDivider::paintEvent(QPaintEvent*)
{
    // The palette is looked up at each paint, so an unset colour follows palette changes.
    QPainter(this).fillRect(rect(), m_color.value_or(studioHairline(palette())));
}

} // namespace cantomelle
