#pragma once

#include <QIcon>
#include <QPixmap>

namespace cantomelle {

// The program's own icons: a waveform in a circle, outlined when idle and filled while a
// dictation records.
namespace TrayIcons {

QIcon idle();
QIcon recording();
// The filled mark in `colour`, `size` logical pixels square: the window's brand mark.
QPixmap brandMark(int size, const QColor& colour, qreal devicePixelRatio = 1.0);

} // namespace TrayIcons

} // namespace cantomelle
