/*
 * Shared ground for the X11 tests: a guard that skips a test when no display can be used, and the
 * path of the test window's program. The guard looks first at the reason left in the environment,
 * then at DISPLAY, and belongs at the start of SetUp(), before a connection is opened.
 */
#pragma once

#include <QString>

#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"
#include "support/TextWindowProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace cantomelle::test {

// These tests run inside scripts/x11-session, which starts a display and the buses.
#define CANTOMELLE_REQUIRE_X11()                                                                                       \
    do {                                                                                                               \
        if (const QByteArray why = qgetenv("CANTOMELLE_X11_UNAVAILABLE"); !why.isEmpty())                              \
            CANTOMELLE_SKIP_WHEN_MISSING("no X server could be started here: " + why.toStdString());                   \
        if (qgetenv("DISPLAY").isEmpty())                                                                              \
            CANTOMELLE_SKIP_WHEN_MISSING("no X server could be started here: run through scripts/x11-session");        \
    } while (false)

// The test window's program, built beside the tests.
inline QString textWindowProgram()
{
    // The build has to define this macro as a string literal, since QStringLiteral accepts nothing
    // else.
    return QStringLiteral(CANTOMELLE_TEXT_WINDOW);
}


} // namespace cantomelle::test
