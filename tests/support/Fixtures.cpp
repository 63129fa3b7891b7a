#include "support/Fixtures.h"

namespace cantomelle::test {

TemporaryFolder::TemporaryFolder()
{
    EXPECT_TRUE(m_dir.isValid()) << "could not create a temporary folder";
}

} // namespace cantomelle::test
