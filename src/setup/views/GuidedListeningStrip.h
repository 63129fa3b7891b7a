#pragma once

#include "setup/views/GuidedSetupTheme.h"

#include <QPixmap>
#include <QRectF>

class QPainter;

namespace cantomelle {

// The imitation of the recording strip under the places example: moving level bars while
// listening, flat bars and "Done" after. Drawn into `rect`, 40 points high.
namespace GuidedListeningStrip {

inline constexpr double height = 40;

inline constexpr int symbolSize = 11;

// "stop.fill" while listening, "checkmark" after, white, for a painter of this pixel ratio;
// drawn once and kept by the caller, since every frame shows one of them.
QPixmap mark(bool listening, qreal devicePixelRatio);
void paint(QPainter& painter, const QRectF& rect, bool listening, double time, const GuidedSetupTheme& theme,
    const QPixmap& mark);

} // namespace GuidedListeningStrip

} // namespace cantomelle
