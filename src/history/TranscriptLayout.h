#pragma once

namespace cantomelle {

// Where a dictation's original text goes and how large its texts are, by the width of the
// area the detail is laid out in.
namespace TranscriptLayout {

inline constexpr double narrowWidth = 800;
inline constexpr double besideWidth = 960;
inline constexpr double wideWidth = 1140;

enum class Original { hidden, beside, below };

Original original(double width, bool originalVisible, bool historyVisible);
int sideColumnWidth(double width);
int finalTextSize(double width);
int editorTextSize(double width);

} // namespace TranscriptLayout

} // namespace cantomelle
