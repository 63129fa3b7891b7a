#pragma once

#include "ui/EntranceEffect.h"

namespace cantomelle {

// The launcher card's entrance: it fades in while sliding 8 px into place over 0.22 s on a
// fast-out curve, or appears at once with reduced motion.
class CardRevealEffect final : public EntranceEffect {
    Q_OBJECT

public:
    static constexpr int durationMs = 220;
    static constexpr qreal hiddenOffset = 8;

    explicit CardRevealEffect(QObject* parent = nullptr);

    // From hidden to shown; animated unless `reduceMotion`.
    void reveal(bool reduceMotion) { EntranceEffect::reveal(durationMs / 1000.0, reduceMotion); }
};

} // namespace cantomelle
