/*
 * Paints a translucent overlay with a dashed frame and a centred symbol and label, all drawn in
 * one paint event with no child widgets.
 */
#include "notecapture/views/NoteDropHighlight.h"

#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QPainter>

namespace cantomelle {

namespace {

const QString kLabel = QStringLiteral("Drop to import this recording");
constexpr int kSymbolSize = 16;
constexpr int kSymbolGap = 6;

} // namespace

NoteDropHighlight::NoteDropHighlight(QWidget* parent) : QWidget(parent)
{
    // Lets mouse events pass to the widgets below, which this one covers once it is raised.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(kLabel);
}

void NoteDropHighlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QColor fill = studioAccent();
    fill.setAlphaF(0.08f);
    QPen dashed(studioAccent(), 2);
    dashed.setDashPattern({ 4.0, 3.0 }); // in pen widths: 8 on, 6 off
    painter.setPen(dashed);
    painter.setBrush(fill);
    painter.drawRoundedRect(area, cornerRadius, cornerRadius);

    const QFont font = StudioFont::sized(StudioFont::headline, QFont::DemiBold);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(kLabel);
    // Symbol, gap and text are centred as one group: with a text 200 wide the total is 16 + 6 +
    // 200 = 222, so drawing starts 111 left of the centre.
    const int total = kSymbolSize + kSymbolGap + textWidth;
    const QPointF start(area.center().x() - total / 2.0, area.center().y());
    painter.drawPixmap(QPointF(start.x(), start.y() - kSymbolSize / 2.0),
                       Symbols::pixmap(QStringLiteral("square.and.arrow.down"), kSymbolSize, studioAccent(), devicePixelRatioF()));
    painter.setPen(studioAccent());
    // The rectangle spans the full height of the frame, so vertical centring puts the text level
    // with the symbol.
    painter.drawText(QRectF(start.x() + kSymbolSize + kSymbolGap, area.top(), textWidth + 2, area.height()),
                     int(Qt::AlignLeft | Qt::AlignVCenter), kLabel);
}

} // namespace cantomelle
