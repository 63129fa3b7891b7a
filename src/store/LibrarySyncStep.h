#pragma once

#include "runtime/SerialQueue.h"
#include "store/LibraryData.h"

#include <utility>

namespace cantomelle {

// One sync step over the library: the store's write turn, held from the reload until the
// planned library is written and flushed, and the library the step plans from. Dropping it
// unfinished writes nothing and lets the next write go.
class LibrarySyncStep {
public:
    LibrarySyncStep(SerialQueue::Turn turn, LibraryData library, qint64 generation, bool fileExists, bool withSpellings)
        : m_turn(std::move(turn))
        , m_library(std::move(library))
        , m_generation(generation)
        , m_fileExists(fileExists)
        , m_withSpellings(withSpellings)
    {
    }

    // The library as its file holds it; with the learned spellings when the step was begun so.
    const LibraryData& library() const { return m_library; }
    LibraryData& library() { return m_library; }
    // The store's data generation the library was taken at: the planned library is published
    // only while the store's data is still of it.
    qint64 generation() const { return m_generation; }
    bool fileExists() const { return m_fileExists; }
    bool withSpellings() const { return m_withSpellings; }

private:
    SerialQueue::Turn m_turn;
    LibraryData m_library;
    qint64 m_generation;
    bool m_fileExists;
    bool m_withSpellings;
};

} // namespace cantomelle
