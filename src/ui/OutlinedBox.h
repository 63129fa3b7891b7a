#pragma once

#include <QPalette>
#include <QWidget>

namespace cantomelle {

// A box outlined by a rounded rectangle 1 pixel wide, in a colour of its palette at an opacity:
// the hairline (the text colour at 14 %: white at 14 % on the dark palette, dark on a light
// one) unless told otherwise; its layout holds the content.
class OutlinedBox final : public QWidget {
    Q_OBJECT

public:
    explicit OutlinedBox(int cornerRadius, QWidget* parent = nullptr);
    OutlinedBox(int cornerRadius, QPalette::ColorRole role, double opacity, QWidget* parent = nullptr);

    QColor outline() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_cornerRadius;
    QPalette::ColorRole m_role;
    double m_opacity;
};

} // namespace cantomelle
