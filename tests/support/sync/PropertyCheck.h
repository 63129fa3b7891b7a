#pragma once

#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace cantomelle::test {

// Whether RC_PARAMS may raise the number of cases: a fixed scenario gains nothing by repeats.
enum class CaseCount { unlessGiven, exactly };

// Checks a RapidCheck property as the running GoogleTest test, over `cases` cases unless
// RC_PARAMS names max_success. A failure names the seed that reproduces it.
template <class Testable> void checkProperty(Testable&& testable, int cases, CaseCount count = CaseCount::unlessGiven)
{
    rc::detail::TestParams params = rc::detail::configuration().testParams;
    const char* given = std::getenv("RC_PARAMS");
    if (count == CaseCount::exactly || !given || std::string(given).find("max_success") == std::string::npos)
        params.maxSuccess = cases;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    rc::detail::TestMetadata metadata;
    metadata.id = std::string(info->test_suite_name()) + "/" + info->name();
    metadata.description = info->name();
    const rc::detail::TestResult result = rc::detail::checkTestable(std::forward<Testable>(testable), metadata, params);
    // The tags a property gave its cases, when it gave any.
    if (rc::detail::SuccessResult success; result.match(success) && !success.distribution.empty()) {
        std::ostringstream message;
        rc::detail::printResultMessage(result, message);
        std::cout << message.str() << std::endl;
    }
    if (!result.template is<rc::detail::SuccessResult>()) {
        std::ostringstream message;
        rc::detail::printResultMessage(result, message);
        FAIL() << message.str() << "\nseed " << params.seed << ": run again with RC_PARAMS=\"seed=" << params.seed
               << " max_success=" << params.maxSuccess << "\"";
    }
}

} // namespace cantomelle::test
