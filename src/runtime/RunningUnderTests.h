#pragma once

namespace cantomelle {

// True while a test program of ours runs this process: its main sets CANTOMELLE_TEST_HOST
// (any value, an empty one too). Read afresh on every call; any thread.
bool isRunningUnderTests();

} // namespace cantomelle
