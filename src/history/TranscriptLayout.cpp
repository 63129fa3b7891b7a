/*
 * Chooses placement and sizes by width thresholds that each belong to the larger step: 800 already
 * gives the larger texts.
 */
#include "history/TranscriptLayout.h"

namespace cantomelle::TranscriptLayout {

Original original(double width, bool originalVisible, bool historyVisible)
{
    if (!originalVisible)
        return Original::hidden;
    // At 1000 the original goes beside only without the history; at 1140 it does either way.
    if (width >= besideWidth && (width >= wideWidth || !historyVisible))
        return Original::beside;
    return Original::below;
}

int sideColumnWidth(double width)
{
    return width >= wideWidth ? 280 : 260;
}

int finalTextSize(double width)
{
    return width < narrowWidth ? 20 : 24;
}

int editorTextSize(double width)
{
    return width < narrowWidth ? 18 : 20;
}

} // namespace cantomelle::TranscriptLayout
