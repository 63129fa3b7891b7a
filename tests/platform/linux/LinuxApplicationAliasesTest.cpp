/*
 * Checks the alias table in both directions: from a Linux desktop id or window class to a bundle
 * identifier, and from identifiers back to readable application names. The first direction runs
 * once per table row, where a null identifier marks a name that must find nothing. A found
 * identifier is also looked up in AppStyleRule, so an alias can't point at something the style
 * rules don't know. The reverse direction checks the order of the names and that duplicates fall
 * together.
 */
#include "personalize/AppStyleRule.h"
#include "platform/linux/LinuxApplicationAliases.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct AliasCase {
    const char16_t* linuxName;
    const char16_t* bundleID; // nullptr: no alias
};

// googletest finds this by argument-dependent lookup, so a failed case shows its name and not the
// raw pointers of the struct.
void PrintTo(const AliasCase& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf16(c.linuxName).toStdString() << '"';
}

class LinuxApplicationAliasesTest : public ::testing::TestWithParam<AliasCase> {};

TEST_P(LinuxApplicationAliasesTest, MapsDesktopIdsAndWindowClassesExactly)
{
    const std::optional<QString> found = bundleIDForLinuxApplication(GetParam().linuxName);
    if (!GetParam().bundleID) {
        EXPECT_EQ(found, std::nullopt);
        return;
    }
    // Has to end the test on failure: the lines below dereference the optional.
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, QString::fromUtf16(GetParam().bundleID));
    // Every alias lands on an identifier the built-in tables know.
    EXPECT_TRUE(AppStyleRule::browserBundleIDs().contains(*found) || AppStyleRule::ruleForBundleID(*found));
}

INSTANTIATE_TEST_SUITE_P(
    Applications, LinuxApplicationAliasesTest,
    ::testing::Values(AliasCase{u"firefox-esr", u"org.mozilla.firefox"},
                      AliasCase{u"firefox-esr.desktop", u"org.mozilla.firefox"},
                      AliasCase{u"Firefox-esr", u"org.mozilla.firefox"}, AliasCase{u"chromium", u"com.google.Chrome"},
                      AliasCase{u"chromium.desktop", u"com.google.Chrome"}, AliasCase{u"Chromium", u"com.google.Chrome"},
                      AliasCase{u"kitty", u"net.kovidgoyal.kitty"}, AliasCase{u"kitty.desktop", u"net.kovidgoyal.kitty"},
                      AliasCase{u"Alacritty", u"org.alacritty"}, AliasCase{u"Alacritty.desktop", u"org.alacritty"},
                      AliasCase{u"alacritty", nullptr}, AliasCase{u"KITTY", nullptr}, AliasCase{u"firefox-esr.desktop.desktop", nullptr},
                      AliasCase{u"org.gnome.Terminal", u"com.apple.Terminal"},
                      AliasCase{u"org.kde.konsole.desktop", u"com.apple.Terminal"},
                      AliasCase{u"debian-xterm.desktop", u"com.apple.Terminal"}, AliasCase{u"XTerm", u"com.apple.Terminal"},
                      AliasCase{u"lxterminal", u"com.apple.Terminal"}, AliasCase{u"thunderbird", u"com.apple.mail"},
                      AliasCase{u"org.gnome.Evolution", u"com.apple.mail"}, AliasCase{u"Mail", nullptr},
                      AliasCase{u"gnome-terminal", nullptr}, AliasCase{u".desktop", nullptr}, AliasCase{u"", nullptr}));

TEST(LinuxApplicationNames, NameTheApplicationsOfTheIdentifiersInTableOrderOnce)
{
    EXPECT_EQ(linuxApplicationNames({QStringLiteral("com.apple.mail")}),
              (QStringList{QStringLiteral("Thunderbird"), QStringLiteral("Evolution")}));
    EXPECT_EQ(linuxApplicationNames({QStringLiteral("com.apple.Terminal")}),
              (QStringList{QStringLiteral("XTerm"), QStringLiteral("LXTerminal"), QStringLiteral("GNOME Terminal"),
                           QStringLiteral("Konsole")}));
    // Two identifiers that lead to the same application give its name once.
    EXPECT_EQ(linuxApplicationNames({QStringLiteral("org.alacritty"), QStringLiteral("io.alacritty")}),
              QStringList{QStringLiteral("Alacritty")});
    EXPECT_TRUE(linuxApplicationNames({QStringLiteral("com.apple.dt.Xcode")}).isEmpty());
}

} // namespace
