#pragma once

#include <QStringList>

namespace cantomelle {

class LibraryStore;

// The words the speech engines are told to expect: the dictionary's in its speech priority,
// then the learned ones, at most `limit`.
QStringList recognitionHints(const LibraryStore& store, int limit);

} // namespace cantomelle
