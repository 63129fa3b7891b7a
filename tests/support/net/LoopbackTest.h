#pragma once

#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/SecretScan.h"

namespace cantomelle::test {

// A loopback HTTPS backend, a second server that a redirect points to, and the log and home
// that are scanned for what must never show.
class LoopbackTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        if (!backend.missing().empty() || !other.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + backend.missing() + other.missing());
    }

    void TearDown() override
    {
        // A held reply, and the second hold of one that holds twice, are let go.
        backend.release();
        backend.release();
        ManualClockTest::TearDown();
    }

    ScannedHome home;
    CapturedLog log;
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    LoopbackBackend other { LoopbackBackend::Scheme::http };
};

} // namespace cantomelle::test
