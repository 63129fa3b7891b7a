// The benchmarks' library file of sample dictations, written as the program writes it.
#pragma once

#include <QString>

namespace cantomelle::bench {

// Writes `dictations` sample dictations, one a minute back from now (so retention keeps them
// all), to `libraryFile` through the library store; `scratchFolder` takes the store's settings.
void writeSampleLibrary(const QString& libraryFile, const QString& scratchFolder, int dictations);

} // namespace cantomelle::bench
