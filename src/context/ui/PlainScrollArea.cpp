#include "context/ui/PlainScrollArea.h"

#include <QScrollArea>

namespace cantomelle {

QScrollArea* plainScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace cantomelle
