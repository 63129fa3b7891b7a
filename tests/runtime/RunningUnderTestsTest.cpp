/*
 * Checks that isRunningUnderTests follows CANTOMELLE_TEST_HOST at the time of each call, and that
 * an empty value still counts as set. A guard object changes the variable for one case and puts
 * the earlier value back when it is destroyed. The last test has no guard and relies on the
 * variable being set before the tests run.
 */
#include "runtime/RunningUnderTests.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

using namespace cantomelle;

namespace {

// Sets the variable (or takes it away) for one case and puts back what the test main set.
class TestHostVariable {
public:
    explicit TestHostVariable(std::optional<QByteArray> value)
    {
        if (value)
            qputenv(kName, *value);
        else
            qunsetenv(kName);
    }
    ~TestHostVariable() { qputenv(kName, m_saved); }

private:
    static constexpr const char* kName = "CANTOMELLE_TEST_HOST";
    // Read before the constructor's body changes the variable, as member initialisers run first.
    QByteArray m_saved = qgetenv(kName);
};

struct TestHostCase {
    const char* name;
    std::optional<QByteArray> value;
    bool underTests;
};

void PrintTo(const TestHostCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunningUnderTestsTest : public ::testing::TestWithParam<TestHostCase> { };

TEST_P(RunningUnderTestsTest, FollowsTheVariableAtEachCall)
{
    // Needs a name: an unnamed temporary would put the variable back before the next line.
    const TestHostVariable variable(GetParam().value);
    EXPECT_EQ(isRunningUnderTests(), GetParam().underTests);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningUnderTestsTest,
    ::testing::Values(TestHostCase { "set", QByteArray("1"), true }, TestHostCase { "empty", QByteArray(), true },
        TestHostCase { "unset", std::nullopt, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunningUnderTestsMainTest, TheTestMainSetsIt)
{
    EXPECT_TRUE(isRunningUnderTests());
}

} // namespace
