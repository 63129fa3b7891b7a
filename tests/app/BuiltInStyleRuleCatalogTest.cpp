/*
 * Looks up style rules by web host, by bundle identifier and by the rule's own ID, and maps Linux
 * application identities to the bundle identifiers that those lookups take.
 */
#include "app/BuiltInStyleRuleCatalog.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(BuiltInStyleRuleCatalogTest, AnswersTheBuiltInRulesWithTheirFieldsAndLiteralFlag)
{
    const BuiltInStyleRuleCatalog rules;
    const auto gmail = rules.ruleForHost(QStringLiteral("mail.google.com"));
    ASSERT_TRUE(gmail);
    EXPECT_EQ(gmail->defaultStyle, CleanupStyle::email);
    EXPECT_EQ(gmail->bodyOnlyFallback, CleanupStyle::unchanged);

    const auto kitty = rules.ruleForBundleID(QStringLiteral("net.kovidgoyal.kitty"));
    ASSERT_TRUE(kitty);
    EXPECT_TRUE(kitty->literal);
    // The ID found through the bundle identifier must lead back to the same rule, so both ways in
    // agree on one entry.
    EXPECT_EQ(rules.ruleForID(kitty->id)->id, kitty->id);

    EXPECT_TRUE(rules.ruleForBundleID(QStringLiteral("com.jetbrains.pycharm")));
    // An unknown host or identifier is an ordinary input: it gives no rule, and the caller needs
    // no check of its own first.
    EXPECT_FALSE(rules.ruleForBundleID(std::nullopt));
    EXPECT_FALSE(rules.ruleForHost(std::nullopt));
    EXPECT_TRUE(rules.isBrowser(QStringLiteral("org.mozilla.firefox")));
    EXPECT_FALSE(rules.isBrowser(QStringLiteral("net.kovidgoyal.kitty")));
}

TEST(BuiltInStyleRuleCatalogTest, LinuxApplicationsResolveThroughTheAliasTable)
{
    LinuxApplicationIdentity firefox{1, QStringLiteral("firefox-esr"), QStringLiteral("Navigator"), QStringLiteral("Firefox-esr")};
    EXPECT_EQ(tableIdentifierForLinuxApplication(firefox), QStringLiteral("org.mozilla.firefox"));

    // The second field is a null string here, so the match has to come from the two strings after
    // it.
    LinuxApplicationIdentity byClassOnly{2, QString(), QStringLiteral("kitty"), QStringLiteral("kitty")};
    EXPECT_EQ(tableIdentifierForLinuxApplication(byClassOnly), QStringLiteral("net.kovidgoyal.kitty"));

    LinuxApplicationIdentity unknown{3, QStringLiteral("org.gnome.gedit"), QStringLiteral("gedit"), QStringLiteral("Gedit")};
    EXPECT_EQ(tableIdentifierForLinuxApplication(unknown), std::nullopt) << "the workspace falls back itself";
}

} // namespace
