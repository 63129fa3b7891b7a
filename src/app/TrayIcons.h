#pragma once

#include <QIcon>

namespace cantomelle {

// The program's own icons: a waveform in a circle, outlined when idle and filled while a
// dictation records.
namespace TrayIcons {

QIcon idle();
QIcon recording();

} // namespace TrayIcons

} // namespace cantomelle
