#pragma once

#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"

namespace cantomelle::test {

// Devices and a sync server over loopback HTTPS, on the manual clock; skipped only where the
// loopback backend cannot be had.
class HttpsSyncTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        const LoopbackBackend probe;
        if (!probe.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + probe.missing());
    }
};

} // namespace cantomelle::test
