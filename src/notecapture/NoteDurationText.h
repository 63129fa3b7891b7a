#pragma once

#include <QString>

namespace cantomelle {

// Clock text of a duration: "m:ss" below an hour, "h:mm:ss" from one on. Whole seconds,
// rounded down; a negative or non-finite value reads "0:00".
QString noteDurationText(double seconds);

} // namespace cantomelle
