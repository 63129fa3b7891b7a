#pragma once

#include <QColor>
#include <QtGlobal>

namespace cantomelle {

// The Google button's colours for each appearance.
struct GoogleButtonTheme {
    // Each colour a 24-bit sRGB value, red in bits 16 to 23.
    struct Look {
        quint32 fill = 0;
        quint32 border = 0;
        quint32 text = 0;

        bool operator==(const Look& other) const = default;
    };

    static constexpr qreal pressedTint = 0.12;
    static constexpr qreal disabledOpacity = 0.38;

    static Look look(bool dark);
    static QColor color(quint32 rgb);
};

} // namespace cantomelle
