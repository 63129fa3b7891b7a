/*
 * Checks that a byte span put in packed form comes back either exactly as it was or as nothing, so
 * one that does not fit is never shortened or wrapped. The cases sit on both sides of the limits.
 */
#include "store/PackedSpan.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

constexpr qint64 kTiB = qint64(1) << 40;
constexpr qint64 k16MiB = qint64(1) << 24;

struct SpanCase {
    const char* name;
    ByteSpan span;
    bool kept;
};

class PackedSpanTest : public testing::TestWithParam<SpanCase> { };

TEST_P(PackedSpanTest, KeepsASpanWholeOrNotAtAll)
{
    const SpanCase& c = GetParam();
    const std::optional<ByteSpan> unpacked = PackedSpan(c.span).unpacked();
    if (c.kept)
        EXPECT_EQ(unpacked, c.span);
    else
        EXPECT_EQ(unpacked, std::nullopt);
}

// The size must stay below 16 MiB and the start below 1 TiB, while the end may reach 1 TiB
// exactly: kTiB - 345 with 345 bytes is kept, with 346 it is not. Even an empty span is refused at
// kTiB.
INSTANTIATE_TEST_SUITE_P(Boundaries, PackedSpanTest,
    testing::Values(SpanCase { "empty", { 0, 0 }, true },
        SpanCase { "record", { 12, 345 }, true },
        SpanCase { "longestRecord", { 12, k16MiB - 1 }, true },
        SpanCase { "recordOf16MiB", { 12, k16MiB }, false },
        SpanCase { "endingAtOneTiB", { kTiB - 345, 345 }, true },
        SpanCase { "longestEndingAtOneTiB", { kTiB - k16MiB + 1, k16MiB - 1 }, true },
        SpanCase { "endingPastOneTiB", { kTiB - 345, 346 }, false },
        SpanCase { "startingAtOneTiB", { kTiB, 0 }, false },
        SpanCase { "lastFieldsBoth", { kTiB - 1, k16MiB - 1 }, false },
        SpanCase { "farOffset", { qint64(1) << 62, 10 }, false },
        SpanCase { "negativeOffset", { -1, 10 }, false },
        SpanCase { "negativeSize", { 10, -1 }, false }),
    [](const testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

} // namespace
