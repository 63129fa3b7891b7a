#pragma once

#include <QColor>
#include <QFont>

class QPalette;

namespace cantomelle {

// The seven colours of the guided setup's views. The guide picks the dark or light set from
// its palette; views shown elsewhere get the fallback set.
struct GuidedSetupTheme {
    QColor canvas;
    QColor surface;
    QColor border;
    QColor ink;
    QColor accent;
    QColor primaryAction;
    QColor strip;

    bool operator==(const GuidedSetupTheme&) const = default;

    static GuidedSetupTheme dark();
    static GuidedSetupTheme light();
    // Where nobody chose a set: gray surfaces, the palette's text, blue highlights.
    static GuidedSetupTheme fallback(const QPalette& palette);
    // Dark or light by the palette's window colour.
    static GuidedSetupTheme forPalette(const QPalette& palette);

    // Secondary text: the ink at 60 %.
    QColor secondary() const;
    QColor tertiary() const;
    static QColor green();
    static QColor orange();
};

// The setup's text styles, as logical pixel sizes.
namespace GuidedFont {

inline constexpr int largeTitle = 26;
inline constexpr int title3 = 17;
inline constexpr int headline = 14;
inline constexpr int body = 14;
inline constexpr int callout = 13;
inline constexpr int subheadline = 12;
inline constexpr int footnote = 11;
inline constexpr int caption = 11;
inline constexpr int caption2 = 10;

QFont sized(int pixelSize, QFont::Weight weight = QFont::Normal, bool italic = false);
// The large title's rounded face where the desktop has one.
QFont title();

} // namespace GuidedFont

} // namespace cantomelle
