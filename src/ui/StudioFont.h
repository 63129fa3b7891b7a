#pragma once

#include <QFont>

namespace cantomelle {

// Sizes are the pages' points, taken as logical pixels so that text and layout scale together.
namespace StudioFont {

inline constexpr int body = 13;
inline constexpr int headline = 13; // semibold
inline constexpr int title2 = 17; // semibold
inline constexpr int title3 = 15;
inline constexpr int callout = 12;
inline constexpr int subheadline = 11;
inline constexpr int footnote = 10;
inline constexpr int caption = 10;

// The application font at `pixelSize` in `weight`.
QFont sized(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace StudioFont

} // namespace cantomelle
