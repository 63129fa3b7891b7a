#pragma once

#include "sync/engine/SyncControlTransport.h"
#include "sync/engine/SyncServerPage.h"
#include "sync/engine/SyncTransport.h"

#include <cstddef>
#include <functional>

namespace cantomelle::test {

// A way for a device under test to reach the server whose replies the test can hold, then
// deliver in any order or lose, so that one property runs over any of them.
class SyncTestWire {
public:
    virtual ~SyncTestWire() = default;

    virtual SyncTransport transport() = 0;
    // The delete and review procedures, held and lost as the others are.
    virtual SyncControlTransport controls() = 0;
    // While held, started requests wait until delivered or lost.
    virtual void holdReplies(bool hold) = 0;
    virtual std::size_t heldCount() const = 0;
    virtual void deliver(std::size_t index) = 0;
    // The request fails as unavailable; a mutation was applied by the server all the same.
    virtual void lose(std::size_t index) = 0;
    // The next page is changed on its way.
    virtual void alterNextPage(std::function<void(SyncServerPage&)> alter) = 0;
};

} // namespace cantomelle::test
