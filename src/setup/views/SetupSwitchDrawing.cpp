#include "setup/views/SetupSwitchDrawing.h"

#include "ui/StudioColors.h"

#include <QPainter>

namespace cantomelle {

namespace {

constexpr QSize kSize { 38, 22 };
constexpr qreal kInset = 2;

} // namespace

SetupSwitchDrawing::SetupSwitchDrawing(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize);
    setAccessibleName(QStringLiteral("On"));
}

void SetupSwitchDrawing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF capsule(QPointF(0, 0), QSizeF(kSize));
    painter.setBrush(studioAccent());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const qreal knob = capsule.height() - 2 * kInset;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(capsule.right() - kInset - knob, kInset, knob, knob));
}

} // namespace cantomelle
