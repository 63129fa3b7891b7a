/*
 * Pins down the built-in table of style rules and the lookups over it. One test walks the table
 * for structural invariants; the others check chosen rows, lookups by application identifier, host
 * and rule identifier, and then groups, shared notes and browsers. The lookups return pointers to
 * rules, with null for no match, and most comparisons go by name through nameOf(). Counts and
 * names are written out, so adding, removing or reordering rules can mean changing them here too.
 */
#include "personalize/AppStyleRule.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Must equal the note of every literal rule character for character, curly quotes included.
const QString noteH = QStringLiteral("Literal: saved words, snippets and take-backs still apply and “um” is removed, "
                                     "but the AI never rewords, so commands and code stay as you said them.");

QStringList namesOf(const std::vector<const AppStyleRule*>& rules)
{
    QStringList names;
    for (const AppStyleRule* rule : rules)
        names << rule->name;
    return names;
}

TEST(AppStyleRuleTest, TableHoldsItsInvariants)
{
    const auto& rules = AppStyleRule::builtInRules();
    // With the 18 websites counted below, 46 rules leave 28 applications.
    ASSERT_EQ(rules.size(), 46u);
    QSet<QString> ids;
    // Shared by the bundle identifiers and hosts of all rules, so a repeat is caught across rules
    // as well as within one.
    QSet<QString> entries;
    int websites = 0;
    for (const AppStyleRule& rule : rules) {
        SCOPED_TRACE(rule.name.toStdString());
        EXPECT_FALSE(ids.contains(rule.id));
        ids.insert(rule.id);
        if (rule.kind == AppStyleRule::Kind::app) {
            // An ASSERT, because first() below must not be called on an empty list.
            ASSERT_FALSE(rule.bundleIDs.isEmpty());
            EXPECT_TRUE(rule.hosts.isEmpty());
            EXPECT_EQ(rule.id, rule.bundleIDs.first());
        } else {
            ++websites;
            ASSERT_FALSE(rule.hosts.isEmpty());
            EXPECT_TRUE(rule.bundleIDs.isEmpty());
            EXPECT_EQ(rule.id, QStringLiteral("web:") + rule.hosts.first());
        }
        for (const QString& entry : rule.bundleIDs + rule.hosts) {
            EXPECT_FALSE(entries.contains(entry)) << entry.toStdString();
            EXPECT_FALSE(AppStyleRule::browserBundleIDs().contains(entry));
            entries.insert(entry);
        }
        for (const QString& host : rule.hosts)
            EXPECT_EQ(host, host.toLower());
        // Literal rules agree in style, fields and note, which is what lets sharedNote() give one
        // note for their whole group.
        if (rule.literal) {
            EXPECT_EQ(rule.defaultStyle, CleanupStyle::light);
            EXPECT_EQ(rule.fields, AppStyleRule::Fields::all());
            EXPECT_EQ(rule.note, noteH);
        }
    }
    EXPECT_EQ(websites, 18);
    EXPECT_EQ(AppStyleRule::browserBundleIDs().size(), 10);
}

TEST(AppStyleRuleTest, RowsKeepTheirStylesFieldsAndNotes)
{
    const AppStyleRule* mail = AppStyleRule::ruleForID(u"com.apple.mail");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->name, QStringLiteral("Mail"));
    EXPECT_EQ(mail->defaultStyle, CleanupStyle::email);
    EXPECT_EQ(mail->fields, AppStyleRule::Fields::bodyOnly(CleanupStyle::unchanged));
    EXPECT_EQ(mail->note, QStringLiteral("Message body only. Address, subject and search fields stay as heard."));

    const AppStyleRule* outlook = AppStyleRule::ruleForID(u"com.microsoft.Outlook");
    ASSERT_TRUE(outlook);
    EXPECT_EQ(outlook->fields, AppStyleRule::Fields::all());
    EXPECT_EQ(outlook->note, QStringLiteral("Message body only. Address and subject fields stay as heard."));

    const AppStyleRule* youtube = AppStyleRule::ruleForHost(u"youtube.com");
    ASSERT_TRUE(youtube);
    EXPECT_EQ(youtube->id, QStringLiteral("web:youtube.com"));
    EXPECT_EQ(youtube->fields, AppStyleRule::Fields::bodyOnly(CleanupStyle::light));
    EXPECT_EQ(youtube->note,
              QStringLiteral("Comments and descriptions. Search and other single-line fields use Light cleanup."));
    // The style given to bodyOnly takes part in equality, so the comparisons above do tell light
    // from unchanged.
    EXPECT_NE(AppStyleRule::Fields::bodyOnly(CleanupStyle::light), AppStyleRule::Fields::bodyOnly(CleanupStyle::unchanged));
    EXPECT_NE(AppStyleRule::Fields::bodyOnly(CleanupStyle::light), AppStyleRule::Fields::all());
}

struct LookupCase {
    const char16_t* argument;
    const char16_t* ruleName; // nullptr: no rule
};

// The quotes make leading and trailing spaces visible in a failure message, which some cases turn
// on.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf16(c.argument).toStdString() << '"';
}

// No rule becomes a null QString, as in expectedName(), so a missing match compares equal to a
// case without a name.
QString nameOf(const AppStyleRule* rule)
{
    return rule ? rule->name : QString();
}

QString expectedName(const LookupCase& c)
{
    return c.ruleName ? QString::fromUtf16(c.ruleName) : QString();
}

class RuleForBundleIDTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(RuleForBundleIDTest, FindsTheFirstMatchingApplication)
{
    EXPECT_EQ(nameOf(AppStyleRule::ruleForBundleID(GetParam().argument)), expectedName(GetParam()));
}

// Case counts and a leading space is not trimmed, but a later identifier of a rule will do, as
// com.microsoft.teams shows. The com.jetbrains. family is matched by a prefix that includes the
// final dot, so com.jetbrains.intellij and the bare prefix match while com.jetbrains and
// com.jetbrainsx.ide do not. A host finds nothing here, with or without web: in front.
INSTANTIATE_TEST_SUITE_P(
    BundleIDs, RuleForBundleIDTest,
    ::testing::Values(LookupCase{u"", nullptr}, LookupCase{u"com.apple.mail", u"Mail"},
                      LookupCase{u"com.apple.Mail", nullptr}, LookupCase{u"COM.APPLE.MAIL", nullptr},
                      LookupCase{u"com.microsoft.teams", u"Microsoft Teams"}, LookupCase{u"dev.warp.Warp", u"Warp"},
                      LookupCase{u"com.openai.codex", u"ChatGPT"}, LookupCase{u"com.jetbrains.intellij", u"JetBrains IDEs"},
                      LookupCase{u"com.jetbrains.", u"JetBrains IDEs"}, LookupCase{u"com.jetbrains", nullptr},
                      LookupCase{u"com.jetbrainsx.ide", nullptr}, LookupCase{u"com.jetbrains.*", u"JetBrains IDEs"},
                      LookupCase{u"net.kovidgoyal.kitty", u"kitty"}, LookupCase{u"com.mitchellh.ghostty", u"Ghostty"},
                      LookupCase{u"io.alacritty", u"Alacritty"}, LookupCase{u"mail.google.com", nullptr},
                      LookupCase{u"web:mail.google.com", nullptr}, LookupCase{u"com.google.Chrome", nullptr},
                      LookupCase{u" com.apple.mail", nullptr}));

class RuleForHostTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(RuleForHostTest, FindsTheSiteOrAnySubdomain)
{
    EXPECT_EQ(nameOf(AppStyleRule::ruleForHost(GetParam().argument)), expectedName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, RuleForHostTest,
    ::testing::Values(LookupCase{u"", nullptr}, LookupCase{u"...", nullptr}, LookupCase{u"mail.google.com", u"Gmail"},
                      LookupCase{u"MAIL.Google.COM", u"Gmail"}, LookupCase{u".mail.google.com.", u"Gmail"},
                      LookupCase{u"..mail.google.com..", u"Gmail"}, LookupCase{u" mail.google.com", nullptr},
                      LookupCase{u"mail.google.com ", nullptr}, LookupCase{u"google.com", nullptr},
                      LookupCase{u"www.reddit.com", u"Reddit"}, LookupCase{u"old.www.reddit.com", u"Reddit"},
                      LookupCase{u"notreddit.com", nullptr}, LookupCase{u"reddit.com.evil.example", nullptr},
                      LookupCase{u"outlook.office365.com", u"Outlook on the web"},
                      LookupCase{u"teams.live.com", u"Teams on the web"},
                      LookupCase{u"chat.openai.com", u"ChatGPT on the web"}, LookupCase{u"twitter.com", u"X"},
                      LookupCase{u"m.facebook.com", u"Facebook"}, LookupCase{u"unknown.example", nullptr},
                      LookupCase{u"com.apple.mail", nullptr}));

TEST(AppStyleRuleTest, RuleForIDMatchesOnlyTheFirstIdentifierExactly)
{
    EXPECT_EQ(nameOf(AppStyleRule::ruleForID(u"com.microsoft.teams2")), QStringLiteral("Microsoft Teams"));
    // ruleForBundleID finds the rule by this later identifier, but ruleForID does not; the same
    // goes for com.openai.codex, and for chat.openai.com among the hosts.
    EXPECT_EQ(AppStyleRule::ruleForID(u"com.microsoft.teams"), nullptr);
    EXPECT_EQ(AppStyleRule::ruleForID(u"com.openai.codex"), nullptr);
    EXPECT_EQ(nameOf(AppStyleRule::ruleForID(u"web:chatgpt.com")), QStringLiteral("ChatGPT on the web"));
    EXPECT_EQ(AppStyleRule::ruleForID(u"web:chat.openai.com"), nullptr);
    EXPECT_EQ(AppStyleRule::ruleForID(u"Com.apple.mail"), nullptr);
    EXPECT_EQ(AppStyleRule::ruleForID(u""), nullptr);
}

TEST(AppStyleRuleTest, GroupsFollowTableOrderAndCoverEveryRuleOnce)
{
    // The second argument is the literal flag; light without it is empty because the table's light
    // rules are all literal.
    const auto literal = AppStyleRule::rulesInGroup(CleanupStyle::light, true);
    ASSERT_EQ(literal.size(), 14u);
    EXPECT_EQ(literal.front()->name, QStringLiteral("Xcode"));
    EXPECT_EQ(literal.back()->name, QStringLiteral("Alacritty"));
    EXPECT_TRUE(AppStyleRule::rulesInGroup(CleanupStyle::light, false).empty());
    EXPECT_EQ(namesOf(AppStyleRule::rulesInGroup(CleanupStyle::email, false)),
              (QStringList{"Mail", "Outlook", "Gmail", "Outlook on the web"}));

    std::size_t total = 0;
    // Writing out the first tuple fixes the element type, which the bare braces after it then
    // take. The counts 4, 14, 5, 9 and 14 add up to the 46 rules, so none falls outside these five
    // groups.
    for (auto [style, isLiteral, count] : {std::tuple{CleanupStyle::email, false, 4u}, {CleanupStyle::message, false, 14u},
                                           {CleanupStyle::notes, false, 5u}, {CleanupStyle::social, false, 9u},
                                           {CleanupStyle::light, true, 14u}}) {
        EXPECT_EQ(AppStyleRule::rulesInGroup(style, isLiteral).size(), count);
        total += count;
    }
    EXPECT_EQ(total, AppStyleRule::builtInRules().size());
}

TEST(AppStyleRuleTest, SharedNoteNeedsTwoRulesWithOneNote)
{
    EXPECT_EQ(AppStyleRule::sharedNote(AppStyleRule::rulesInGroup(CleanupStyle::light, true)), noteH);
    // Mail and Outlook are both in this group and have different notes, so nothing is shared.
    EXPECT_EQ(AppStyleRule::sharedNote(AppStyleRule::rulesInGroup(CleanupStyle::email, false)), std::nullopt);
    EXPECT_EQ(AppStyleRule::sharedNote(AppStyleRule::rulesInGroup(CleanupStyle::message, false)), std::nullopt);
    EXPECT_EQ(AppStyleRule::sharedNote(AppStyleRule::rulesInGroup(CleanupStyle::social, false)), std::nullopt);
    // One rule alone gives no shared note, even though this one has a note.
    EXPECT_EQ(AppStyleRule::sharedNote({AppStyleRule::ruleForID(u"com.apple.dt.Xcode")}), std::nullopt);
    EXPECT_EQ(AppStyleRule::sharedNote({}), std::nullopt);
    // The same note on two rules that are not neighbours.
    EXPECT_EQ(AppStyleRule::sharedNote({AppStyleRule::ruleForID(u"com.apple.mail"),
                                           AppStyleRule::ruleForID(u"web:mail.google.com")}),
              QStringLiteral("Message body only. Address, subject and search fields stay as heard."));
}

TEST(AppStyleRuleTest, BrowsersAreMatchedExactly)
{
    EXPECT_TRUE(AppStyleRule::browserBundleIDs().contains(QStringLiteral("org.mozilla.firefox")));
    EXPECT_TRUE(AppStyleRule::browserBundleIDs().contains(QStringLiteral("com.google.Chrome.beta")));
    // Case counts here, and the beta above needs an entry of its own.
    EXPECT_FALSE(AppStyleRule::browserBundleIDs().contains(QStringLiteral("com.google.chrome")));
    EXPECT_FALSE(AppStyleRule::browserBundleIDs().contains(QStringLiteral("org.chromium.Chromium")));
}

} // namespace
