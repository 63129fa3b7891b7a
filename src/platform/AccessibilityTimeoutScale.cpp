/*
 * Stretches time limits by one factor from 1 to 20, taken from the environment and shared by both
 * scaling functions.
 */
#include "platform/AccessibilityTimeoutScale.h"

#include <QtGlobal>

#include <cmath>

namespace cantomelle {

namespace {

constexpr double kLargestScale = 20;

} // namespace

double accessibilityTimeoutScaleFrom(QByteArrayView setting)
{
    bool ok = false;
    const double scale = setting.toByteArray().toDouble(&ok);
    // A value out of range falls back to 1, not to the nearest bound: 25 gives 1, not 20.
    return ok && std::isfinite(scale) && scale >= 1 && scale <= kLargestScale ? scale : 1;
}

double accessibilityTimeoutScale()
{
    // Read once, on first use; later changes to the variable have no effect.
    static const double scale = accessibilityTimeoutScaleFrom(qgetenv("CANTOMELLE_ACCESSIBILITY_TIMEOUT_SCALE"));
    return scale;
}

Seconds scaledAccessibilityTimeout(Seconds bound)
{
    return bound * accessibilityTimeoutScale();
}

int scaledAccessibilityMilliseconds(int bound)
{
    return int(std::lround(bound * accessibilityTimeoutScale()));
}

} // namespace cantomelle
