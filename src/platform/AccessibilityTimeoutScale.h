#pragma once

#include "runtime/Clock.h"

#include <QByteArrayView>

namespace cantomelle {

// How many times its own bound an accessibility call may take: 1, unless the environment's
// CANTOMELLE_ACCESSIBILITY_TIMEOUT_SCALE (1 to 20) says otherwise. The tests that drive real
// applications set it: on a loaded machine a browser answers later than a quarter second,
// and what they prove is the road into the field, not the bounds, which the unit tests hold.
double accessibilityTimeoutScale();
// The scale a setting's text gives: anything but a number from 1 to 20 is 1.
double accessibilityTimeoutScaleFrom(QByteArrayView setting);

Seconds scaledAccessibilityTimeout(Seconds bound);
int scaledAccessibilityMilliseconds(int bound);

} // namespace cantomelle
