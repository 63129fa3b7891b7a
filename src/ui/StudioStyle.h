#pragma once

#include <QProxyStyle>

namespace cantomelle {

// The platform's style with check and radio marks that show on the dark palette: the style
// draws a mark's rim a shade darker than the window, which is nothing on a black one, so a
// dark scheme's mark is drawn as over a window of the secondary colour.
class StudioStyle final : public QProxyStyle {
    Q_OBJECT

public:
    StudioStyle();

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& contents, const QWidget* widget) const override;

    // The room a push button keeps on each side of its label: the base style's minimum width
    // pads short labels, but leaves a long one touching its border.
    static constexpr int buttonLabelPadding = 14;
};

} // namespace cantomelle
