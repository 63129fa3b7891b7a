#include "runtime/NotificationCenter.h"
#include "store/LibraryState.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cantomelle;

namespace {

struct Written {
    std::shared_ptr<const LibraryData> library;
    std::weak_ptr<const LibraryData> watched;
};

Written writtenLibrary()
{
    LibraryData data;
    data.scratchpad = QStringLiteral("written");
    auto library = std::make_shared<const LibraryData>(std::move(data));
    return Written { library, library };
}

} // namespace

// The written library is a second copy of everything but the history: it is kept while memory
// still equals it, and let go, freed on a worker, once memory moves on.
TEST(LibraryStateTest, TheWrittenLibraryIsKeptOnlyWhileMemoryIsOfItsGeneration)
{
    NotificationCenter notifications;
    LibraryState state(notifications);
    state.dataChanged();

    Written current = writtenLibrary();
    state.wrote(std::move(current.library), state.dataGeneration);
    EXPECT_EQ(state.writtenGeneration, state.dataGeneration);
    ASSERT_TRUE(state.writtenData);
    EXPECT_EQ(state.writtenData->scratchpad, QStringLiteral("written"));

    state.dataChanged();
    EXPECT_FALSE(state.writtenData);
    test::runUntilIdle();
    EXPECT_TRUE(current.watched.expired());

    // Memory moved on while the write ran: its library is not kept.
    Written stale = writtenLibrary();
    const qint64 before = state.dataGeneration;
    state.dataChanged();
    state.wrote(std::move(stale.library), before);
    EXPECT_EQ(state.writtenGeneration, before);
    EXPECT_FALSE(state.writtenData);
    test::runUntilIdle();
    EXPECT_TRUE(stale.watched.expired());
}
