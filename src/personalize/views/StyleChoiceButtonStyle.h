#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace cantomelle {

// The look of a style choice on the Style page: the label in the accent when selected, else
// white, on black in a rounded rectangle whose border is the accent when selected or
// focused (2 pixels when focused), else dark grey; faded while pressed.
struct StyleChoiceButtonStyle {
    static constexpr qreal cornerRadius = 8;

    bool selected = false;
    bool focused = false;
    QColor accent;

    QColor labelColor() const;
    QColor borderColor() const;
    qreal borderWidth() const;
    static qreal opacity(bool pressed);

    // The background and the border inside `bounds`.
    void paintFrame(QPainter& painter, const QRectF& bounds, bool pressed) const;
};

} // namespace cantomelle
