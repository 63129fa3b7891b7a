#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

namespace cantomelle {

// The phone edition's web page, shown as a QR code and copied as a link.
QUrl otherAppAddress();

// The QR picture of an address and its frame: the code fitted into `size` × `size`, a white
// margin of 8 % of the size on every edge and rounded corners.
class OtherAppQRCode final : public QWidget {
    Q_OBJECT

public:
    static constexpr int moduleScale = 12;
    static constexpr double marginShare = 0.08;

    OtherAppQRCode(const QUrl& url, double size, QWidget* parent = nullptr);

    // The code of `url` at correction level M, each module 12 × 12 pixels, without a quiet
    // zone; a null image when the address cannot be encoded.
    static QImage codeImage(const QUrl& url);
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    double m_size;
};

} // namespace cantomelle
