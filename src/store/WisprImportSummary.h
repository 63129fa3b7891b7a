#pragma once

#include <QString>
#include <QtGlobal>

namespace cantomelle {

// What an import from Wispr Flow added, and the dictations the history setting left out.
struct WisprImportCounts {
    qint64 words = 0;
    qint64 snippets = 0;
    qint64 dictations = 0;
    qint64 notes = 0;
    qint64 leftOut = 0;
};

// "Imported 12 words, 3 snippets and 140 dictations.", or that nothing was new.
QString wisprImportSummaryText(const WisprImportCounts& counts);

} // namespace cantomelle
