/*
 * Tests only whether the variable exists, never its content.
 */
#include "runtime/RunningUnderTests.h"

#include <cstdlib>

namespace cantomelle {

bool isRunningUnderTests()
{
    return std::getenv("CANTOMELLE_TEST_HOST") != nullptr;
}

} // namespace cantomelle
