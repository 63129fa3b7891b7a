/*
 * Opens a shared library at run time by its soname and binds functions out of it by name. The good
 * path uses the libavformat whose headers the test is built with, so the loaded version can be
 * held against the header's. The parameterized test drives both ways to fail, a library that does
 * not exist and a function the library lacks, through one try block.
 */
#include "platform/linux/SharedLibrary.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/macros.h>
}

#include <gtest/gtest.h>

#include <string>

namespace cantomelle {
namespace {

// AV_STRINGIFY expands the macro before quoting it: a major version of 60 gives
// "libavformat.so.60".
const char* const kFormatLibrary = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

TEST(SharedLibraryTest, bindsAFunctionOfTheLibraryBySoname)
{
    const SharedLibrary format(kFormatLibrary);
    decltype(&::avformat_version) version = nullptr;
    format.bind(version, "avformat_version");

    ASSERT_NE(version, nullptr);
    // The major version sits above the low 16 bits, so 60.16.100 shifts down to 60.
    EXPECT_EQ(version() >> 16, unsigned(LIBAVFORMAT_VERSION_MAJOR));
}

struct MissingCase {
    const char* name;
    const char* soname;
    const char* function;
    // What the error must name.
    const char* named;
};

class SharedLibraryMissing : public ::testing::TestWithParam<MissingCase> { };

TEST_P(SharedLibraryMissing, failsWithAnErrorNamingWhatIsMissing)
{
    const MissingCase& c = GetParam();
    try {
        // The "library" case throws here and never gets to bind; the "function" case passes this
        // line and throws in bind.
        const SharedLibrary library(c.soname);
        void (*function)() = nullptr;
        library.bind(function, c.function);
        FAIL() << "bound " << c.function << " of " << c.soname;
    } catch (const SharedLibraryError& error) {
        EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedLibraryMissing,
    ::testing::Values(MissingCase { "library", "libcantomelle-absent.so.1", "anything", "libcantomelle-absent.so.1" },
        MissingCase { "function", kFormatLibrary, "avformat_no_such_function", "avformat_no_such_function" }),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle
