/*
 * Runs the shared sound output tests against the fake output.
 */
#include "support/FakeSoundOutput.h"
#include "SoundOutputContract.h"

namespace cantomelle::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, SoundOutputContract, FakeSoundOutput);

} // namespace cantomelle::test
