#pragma once

#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <optional>

namespace cantomelle::test {

// Holds a library store's write turn, as a sync step flushing to disk does, until `release`
// or the end of this object: a write asked meanwhile waits behind it. The held step writes nothing.
class HeldLibraryWrites {
public:
    explicit HeldLibraryWrites(LibraryStore& store) : m_step(test::waitFor(store.sync().beginStep(false, false))) { }

    void release() { m_step.reset(); }

private:
    std::optional<LibrarySyncStep> m_step;
};

} // namespace cantomelle::test
