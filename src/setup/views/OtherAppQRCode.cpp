/*
 * Encodes an address as a QR picture once, in the constructor, and paints it on a white rounded
 * card. codeImage() makes a picture with whole-pixel modules, and paintEvent() scales it into the
 * frame. When encoding fails the picture is null and a QR symbol is painted in its place.
 */
#include "setup/views/OtherAppQRCode.h"

#include "ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace cantomelle {

QUrl otherAppAddress()
{
    static const QUrl address(QStringLiteral("https://cantomelle.app/iphone"));
    return address;
}

OtherAppQRCode::OtherAppQRCode(const QUrl& url, double size, QWidget* parent)
    : QWidget(parent), m_image(codeImage(url)), m_size(size)
{
    setObjectName(QStringLiteral("otherApp.qr"));
    setAccessibleName(QStringLiteral("QR code for Cantomelle in the App Store"));
    setFixedSize(sizeHint());
}

QImage OtherAppQRCode::codeImage(const QUrl& url)
{
    const QByteArray message = url.toString(QUrl::FullyEncoded).toUtf8();
    // Version 0 lets the library take the smallest code that holds the text. The returned code is
    // ours to release, which the deleter does on every way out.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(message.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    // A code 29 modules wide gives a picture of 348 × 348 pixels.
    const int modules = code->width;
    QImage image(modules * moduleScale, modules * moduleScale, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The low bit of each byte is the module's colour.
            if (code->data[y * modules + x] & 1)
                painter.fillRect(x * moduleScale, y * moduleScale, moduleScale, moduleScale, Qt::black);
        }
    }
    return image;
}

QSize OtherAppQRCode::sizeHint() const
{
    // The margin lies outside the code: a size of 112 gives 112 × 1.16 = 129.92, rounded up to 130
    // so that no edge is cut.
    const int whole = int(std::ceil(m_size * (1 + 2 * marginShare)));
    return { whole, whole };
}

void OtherAppQRCode::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(background, Qt::white);
    const double margin = m_size * marginShare;
    const QRectF frame(margin, margin, m_size, m_size);
    if (m_image.isNull()) {
        painter.drawPixmap(frame.toRect(), Symbols::pixmap(QStringLiteral("qrcode"), int(m_size), Qt::black, devicePixelRatioF()));
        return;
    }
    // Sharp modules: no smoothing when the code is scaled into its frame.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(frame, m_image);
}

} // namespace cantomelle
