#pragma once

#include "ui/EntranceEffect.h"

namespace cantomelle {

// The wordmark's entrance: from 55 % opacity and 8 px to the left of its place to fully
// opaque in place, on an ease-out curve over the workspace's motion duration.
class IdentityEntrance final : public EntranceEffect {
    Q_OBJECT

public:
    static constexpr qreal startOpacity = 0.55;
    static constexpr qreal startOffset = -8;

    explicit IdentityEntrance(QObject* parent = nullptr);

    static qreal opacityAt(qreal progress, bool reduceMotion);
    static qreal offsetAt(qreal progress, bool reduceMotion);
};

} // namespace cantomelle
