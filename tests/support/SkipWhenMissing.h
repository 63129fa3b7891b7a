#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>

namespace cantomelle::test {

// Under CI (CI=true) everything a test needs is installed, so a missing package, speech model
// or X server means a broken install, not a machine that lacks it.
inline bool missingThingsFail()
{
    const QByteArray ci = qgetenv("CI").toLower();
    return ci == "true" || ci == "1";
}

inline std::string missingMessage(const std::string& reason)
{
    return reason + " (CI=true: the install is broken)";
}

} // namespace cantomelle::test

// Skips the test for `reason` (something it needs is missing here), or fails it under CI.
#define CANTOMELLE_SKIP_WHEN_MISSING(reason)                                                                           \
    do {                                                                                                               \
        if (::cantomelle::test::missingThingsFail())                                                                   \
            GTEST_FAIL() << ::cantomelle::test::missingMessage(reason);                                                \
        GTEST_SKIP() << (reason);                                                                                      \
    } while (false)
