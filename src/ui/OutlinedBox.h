#pragma once

#include <QWidget>

namespace cantomelle {

// A box outlined by a rounded rectangle in the hairline colour, 1 pixel wide; its layout
// holds the content.
class OutlinedBox final : public QWidget {
    Q_OBJECT

public:
    explicit OutlinedBox(int cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_cornerRadius;
};

} // namespace cantomelle
