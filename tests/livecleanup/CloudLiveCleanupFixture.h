#pragma once

#include "LiveCleanupFixture.h"
#include "ScriptedCloudBackend.h"

namespace cantomelle::test {

// The live cleanup of a dictation on the cloud route, over the scripted backend.
class CloudLiveCleanupTest : public LiveCleanupTest {
protected:
    void SetUp() override
    {
        LiveCleanupTest::SetUp();
        backend.grant();
        dictation.route = RecordingEditingRoute::make(nullptr, backend.provider);
        ASSERT_TRUE(dictation.route);
    }
    void TearDown() override
    {
        live.dropCloudGate();
        LiveCleanupTest::TearDown();
    }

    ScriptedCloudBackend backend;
};

} // namespace cantomelle::test
