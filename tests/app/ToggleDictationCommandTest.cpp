/*
 * Checks the command line that toggles dictation: the bare program name when both paths are equal,
 * otherwise the full path, quoted for a shell where needed.
 */
#include "app/ToggleDictationCommand.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

TEST(ToggleDictationCommand, TheInstalledProgramGoesByItsNameAnyOtherCopyByItsQuotedPath)
{
    EXPECT_EQ(toggleDictationCommand(QStringLiteral("/usr/bin/cantomelle"), QStringLiteral("/usr/bin/cantomelle")),
        QStringLiteral("cantomelle --toggle-dictation"));
    EXPECT_EQ(toggleDictationCommand(
                  QStringLiteral("/home/ann/build/src/app/cantomelle"), QStringLiteral("/usr/bin/cantomelle")),
        QStringLiteral("/home/ann/build/src/app/cantomelle --toggle-dictation"));
    // Inside single quotes an apostrophe cannot be escaped, so the quote is closed, \' added and
    // the quote opened again.
    EXPECT_EQ(toggleDictationCommand(QStringLiteral("/home/ann/Ann's apps/cantomelle"), QString()),
        QStringLiteral("'/home/ann/Ann'\\''s apps/cantomelle' --toggle-dictation"));
}

} // namespace
} // namespace cantomelle
