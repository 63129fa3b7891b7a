#include "ui/HairlineDivider.h"

#include "ui/StudioColors.h"

#include <QPainter>

namespace cantomelle {

HairlineDivider::HairlineDivider(QWidget* parent, Qt::Orientation orientation) : QWidget(parent)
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
    QPainter(this).fillRect(rect(), studioHairline());
}

} // namespace cantomelle
