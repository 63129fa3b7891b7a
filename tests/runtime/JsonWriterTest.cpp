/*
 * Checks the exact bytes that JsonWriter produces for one sample document under different options.
 * Further tests check that non-finite numbers are refused, that numbers survive being written and
 * read back through parseJson, and that writeOrThrow reports with an exception what write reports
 * in its result.
 */
#include "runtime/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cantomelle;

namespace {

struct WriterCase {
    const char* name;
    JsonWriteOptions options;
    const char* expected;
};

Json sample()
{
    // The keys are added out of alphabetical order so that sorted and unsorted output differ;
    // without sorting they come out in this order.
    Json v = Json::object();
    v["zeta"] = "a/b";
    v["alpha"] = Json::array({1, 2.5, true, nullptr});
    v["mid"] = Json::object();
    v["text"] = "quote\" back\\ tab\t nl\n \x01 é";
    return v;
}

class JsonWriterForms : public ::testing::TestWithParam<WriterCase> {};

TEST_P(JsonWriterForms, WritesTheRequestedForm)
{
    auto written = JsonWriter::write(sample(), GetParam().options);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written->toStdString(), GetParam().expected);
}

// Default options escape slashes and do not sort. The pretty form indents by two spaces, puts a
// space on both sides of the colon and keeps an empty object on one line as {}.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterForms,
    ::testing::Values(
        WriterCase{"compactUnsortedEscaped", {},
                   R"({"zeta":"a\/b","alpha":[1,2.5,true,null],"mid":{},"text":"quote\" back\\ tab\t nl\n \u0001 é"})"},
        WriterCase{"sortedUnescaped", {.sortedKeys = true, .escapeSlashes = false},
                   R"({"alpha":[1,2.5,true,null],"mid":{},"text":"quote\" back\\ tab\t nl\n \u0001 é","zeta":"a/b"})"},
        WriterCase{"prettySorted", {.sortedKeys = true, .escapeSlashes = true, .pretty = true},
                   "{\n  \"alpha\" : [\n    1,\n    2.5,\n    true,\n    null\n  ],\n  \"mid\" : {},\n"
                   "  \"text\" : \"quote\\\" back\\\\ tab\\t nl\\n \\u0001 é\",\n  \"zeta\" : \"a\\/b\"\n}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonWriterTest, RefusesNonFiniteNumbersAnywhereInTheDocument)
{
    for (double bad : std::vector<double>{std::nan(""), INFINITY, -INFINITY}) {
        // The bad number sits in an object in an array in an object, so checking the top level
        // alone would miss it.
        Json v = {{"outer", Json::array({1, Json{{"seconds", bad}}})}};
        EXPECT_FALSE(JsonWriter::write(v).ok()) << bad;
    }
}

TEST(JsonWriterTest, NumbersRoundTripExactly)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it survives only if integers
    // are written and read as integers.
    Json v = Json::array({0.1, 788918400.123456, -5, std::int64_t(9007199254740993), 1e-7});
    auto written = JsonWriter::write(v);
    ASSERT_TRUE(written.ok());
    auto back = parseJson(*written);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, v);
}

TEST(JsonWriterTest, WriteOrThrowThrowsForANonFiniteNumber)
{
    EXPECT_EQ(JsonWriter::writeOrThrow(Json::array({1})), QByteArray("[1]"));
    EXPECT_THROW(JsonWriter::writeOrThrow(Json::array({std::nan("")})), JsonEncodingError);
}

} // namespace

