#pragma once

#include "setup/views/GuidedSetupTheme.h"

#include <QRectF>

class QPainter;

namespace cantomelle {

// The imitation of the recording strip under the places example: moving level bars while
// listening, flat bars and "Done" after. Drawn into `rect`, 40 points high.
namespace GuidedListeningStrip {

inline constexpr double height = 40;

void paint(QPainter& painter, const QRectF& rect, bool listening, double time, const GuidedSetupTheme& theme);

} // namespace GuidedListeningStrip

} // namespace cantomelle
