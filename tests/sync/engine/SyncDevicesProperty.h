#pragma once

#include "SyncConvergenceProperty.h"

#include "sync/PropertyCheck.h"

#include <functional>

namespace cantomelle::synctest {

// Checks a property of `Devices` (made from `servers`, given random steps by `run`, then
// brought to rest by `settle`, which asserts what must hold) over `cases` cases of between 1
// and `most` steps of kinds below `kinds`. `settled` hears of each case that passed.
template <class Devices, class Case>
void checkDevices(const SyncConvergenceServerFactory& servers, int cases, std::size_t most, int kinds,
    const std::function<void(const Case&)>& settled)
{
    test::checkProperty(
        [&] {
            Devices devices(servers);
            for (const SyncTestStep& step : randomSteps(most, kinds))
                devices.run(step);
            const Case done = devices.settle();
            if (settled)
                settled(done);
        },
        cases);
}

} // namespace cantomelle::synctest
