/*
 * Caches a label's heights by width, so that repeated layout questions don't measure the text
 * again. Properties that can be read back are compared on each request, and changes that arrive as
 * events empty the cache.
 */
#include "ui/WrappingLabel.h"

#include <QEvent>

#include <algorithm>

namespace cantomelle {

namespace {

// A layout asks for a few widths (the row's, the minimum's); more than this is a resize drag.
constexpr qsizetype rememberedWidths = 4;

} // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
}

WrappingLabel::Basis WrappingLabel::basis() const
{
    return { text(), margin(), indent(), alignment(), textFormat(), wordWrap() };
}

int WrappingLabel::heightForWidth(int width) const
{
    Basis now = basis();
    if (now != m_basis) {
        m_basis = std::move(now);
        m_heights.clear();
    }
    const auto known = std::find_if(m_heights.cbegin(), m_heights.cend(), [width](const Height& h) { return h.width == width; });
    if (known != m_heights.cend())
        return known->height;
    const int height = QLabel::heightForWidth(width);
    // A fifth width pushes out the oldest, so the cache stays small during a resize.
    if (m_heights.size() == rememberedWidths)
        m_heights.remove(0);
    m_heights.append({ width, height });
    return height;
}

void WrappingLabel::changeEvent(QEvent* event)
{
    // These changes aren't part of the basis. Clearing comes before QLabel's handling, so a height
    // requested during it is measured afresh.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        m_heights.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

} // namespace cantomelle
