#pragma once

#include <QString>

namespace cantomelle {

// A turn's start as "m:ss", or "h:mm:ss" from an hour on; whole seconds rounded down, a
// negative start as 0, and a start that is no number or 2^63 seconds or more as "0:00".
QString transcriptTimestamp(double seconds);

} // namespace cantomelle
