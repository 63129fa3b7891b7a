#pragma once

#include <QProxyStyle>

namespace cantomelle {

// The platform's style with check and radio marks that show on the dark palette: the style
// draws a mark's rim a shade darker than the window, which is nothing on a black one, so a
// dark scheme's mark is drawn as over a window of the secondary colour. A control that has the
// keyboard focus gets a ring the base style would draw too faintly to find, and a combo box keeps
// room for its arrow after the label.
class StudioStyle final : public QProxyStyle {
    Q_OBJECT

public:
    StudioStyle();

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override;
    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& contents, const QWidget* widget) const override;

    // The room a push button keeps on each side of its label: the base style's minimum width
    // pads short labels, but leaves a long one touching its border.
    static constexpr int buttonLabelPadding = 14;
    static constexpr int focusRingWidth = 2;

    // The ring's colour: at least 3:1 against the window and a control's fill in either scheme.
    static QColor focusRingColor(const QPalette& palette);
};

} // namespace cantomelle
