/*
 * Runs the shared spelling tests against the fake checker.
 */
#include "support/FakeSpellChecker.h"
#include "SpellCheckerContract.h"

namespace cantomelle::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, SpellCheckerContract, FakeSpellChecker);

} // namespace cantomelle::test
