/*
 * Supplies one set of entrance values to the base effect, for running instances and the static
 * calculations alike.
 */
#include "app/workspace/IdentityEntrance.h"

namespace cantomelle {

namespace {

const EntranceEffect::Shape& shape()
{
    // Built on the first call and then shared, so the constructor and both static functions use
    // the same curve.
    static const EntranceEffect::Shape identity { IdentityEntrance::startOpacity, IdentityEntrance::startOffset,
        QEasingCurve(QEasingCurve::OutCubic) };
    return identity;
}

} // namespace

IdentityEntrance::IdentityEntrance(QObject* parent) : EntranceEffect(shape(), parent) { }

qreal IdentityEntrance::opacityAt(qreal progress, bool reduceMotion)
{
    return EntranceEffect::opacityAt(shape(), progress, reduceMotion);
}

qreal IdentityEntrance::offsetAt(qreal progress, bool reduceMotion)
{
    return EntranceEffect::offsetAt(shape(), progress, reduceMotion);
}

} // namespace cantomelle
