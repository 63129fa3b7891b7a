/*
 * Holds PackedOptional to what std::optional gives, for 64-bit integers and doubles. The layout is
 * settled at compile time, and reading, comparison and assignment are tried at run time. A
 * template helper packs a std::optional and reads it back in several ways, and the value lists
 * feed it the edges of each type, so a bit pattern set aside to mean absent would fail.
 */
#include "runtime/PackedOptional.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using namespace cantomelle;

// Eight bytes of value and one more, with alignment 1, so the value may lie at an address that is
// no multiple of 8.
static_assert(sizeof(PackedOptional<qint64>) == 9 && alignof(PackedOptional<qint64>) == 1);
static_assert(sizeof(PackedOptional<double>[4]) == 36, "a run of them packs without padding");

namespace {

template <class T> void expectReadsAs(const std::optional<T>& held)
{
    const PackedOptional<T> packed(held);
    EXPECT_EQ(packed.has_value(), held.has_value());
    EXPECT_EQ(bool(packed), held.has_value());
    EXPECT_EQ(packed.toOptional().has_value(), held.has_value());
    if (held) {
        // Bits are compared since NaN equals nothing, and -0.0 == 0.0 would hide a lost sign. The
        // cast also limits T to eight-byte types.
        EXPECT_EQ(std::bit_cast<quint64>(*packed), std::bit_cast<quint64>(*held)) << "every bit kept";
        EXPECT_EQ(std::bit_cast<quint64>(packed.value()), std::bit_cast<quint64>(*held));
    } else {
        EXPECT_THROW((void)packed.value(), std::bad_optional_access);
    }
    // Set against what std::optional gives, not against true: a held NaN makes both sides false.
    EXPECT_EQ(packed == held, std::optional<T>(packed) == held);
    EXPECT_EQ(packed == std::nullopt, !held);
}

} // namespace

// No value a file or the program holds reads as absent, however its bits fall.
TEST(PackedOptionalTest, EveryValueStaysPresentAndReadsAsTheOptional)
{
    constexpr auto int64 = std::numeric_limits<qint64>();
    for (const std::optional<qint64> held : { std::optional<qint64>(), std::optional<qint64>(0),
             std::optional<qint64>(-1), std::optional<qint64>(int64.min()), std::optional<qint64>(int64.max()) })
        expectReadsAs(held);
    constexpr auto float64 = std::numeric_limits<double>();
    for (const std::optional<double> held : { std::optional<double>(), std::optional<double>(0.0),
             std::optional<double>(-0.0), std::optional<double>(float64.quiet_NaN()),
             std::optional<double>(float64.signaling_NaN()), std::optional<double>(-float64.infinity()),
             std::optional<double>(float64.denorm_min()) })
        expectReadsAs(held);
}

TEST(PackedOptionalTest, ComparesAndAssignsAsAnOptional)
{
    PackedOptional<qint64> a = 5;
    EXPECT_TRUE(a == 5);
    EXPECT_FALSE(a == 6);
    EXPECT_EQ(a.value_or(7), 5);
    a = std::nullopt;
    EXPECT_FALSE(a == 0) << "absent is not zero";
    EXPECT_EQ(a.value_or(7), 7);
    EXPECT_TRUE(a == PackedOptional<qint64>());
    a = std::optional<qint64>(0);
    EXPECT_TRUE(a == 0);
    a.reset();
    EXPECT_FALSE(a);

    const PackedOptional<double> nan = std::nan("");
    EXPECT_FALSE(nan == nan) << "as optionals compare, NaN equals nothing";
}
