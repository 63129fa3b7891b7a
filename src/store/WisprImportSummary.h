#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace cantomelle {

// What an import from Wispr Flow added, and the dictations the history setting left out.
struct WisprImportCounts {
    qint64 words = 0;
    qint64 snippets = 0;
    qint64 dictations = 0;
    qint64 notes = 0;
    qint64 leftOut = 0;
};

// "12 words, 3 snippets and 140 dictations": each count with its noun, made plural past one,
// leaving out what is none; empty when every count is.
QString countedList(const std::vector<std::pair<qint64, QString>>& counts);

// "Imported 12 words, 3 snippets and 140 dictations.", or that nothing was new.
QString wisprImportSummaryText(const WisprImportCounts& counts);

} // namespace cantomelle
