/*
 * Feeds a table of cases to resolveAutomaticRoute and compares the whole route that comes back
 * with the expected one. Each case pairs a cleanup context with the person's own style choices,
 * while the rule set is the same fixed one throughout. The rules are built afresh for every case,
 * so no case can affect another.
 */
#include "input/insertion/CleanupContext.h"
#include "support/FakeStyleRules.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using Kind = CleanupContext::Kind;
using S = CleanupStyle;

struct RouteCase {
    // Printed with a failure only. The suite uses the default numbered test names, so spaces and
    // commas are fine here.
    const char* name;
    CleanupContext context;
    std::map<QString, CleanupStyle> userStyles;
    AutomaticRoute expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RouteCase; without it a failing case is printed as raw bytes.
void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << c.name;
}


FakeStyleRules rules()
{
    FakeStyleRules r;
    // The second style is for single-line fields. "mail" turns them to unchanged even when the
    // person chose notes, "social" gives them light, and "chat", which has none, uses message
    // there too. The last flag marks literal text, which a style chosen by the person switches
    // off, as "terminal with a user style" shows.
    r.entries = {
        {{QStringLiteral("com.microsoft.Outlook"), S::email, std::nullopt, false}, {}, {}},
        {{QStringLiteral("com.t3tools.t3code"), S::message, std::nullopt, false}, {}, {}},
        {{QStringLiteral("mail"), S::email, S::unchanged, false}, {}, {}},
        {{QStringLiteral("social"), S::social, S::light, false}, {}, {}},
        {{QStringLiteral("terminal"), S::unchanged, std::nullopt, true}, {}, {}},
        {{QStringLiteral("chat"), S::message, std::nullopt, false}, {}, {}},
    };
    return r;
}

class AutomaticRouteTable : public ::testing::TestWithParam<RouteCase> {};

TEST_P(AutomaticRouteTable, Resolves)
{
    const RouteCase& c = GetParam();
    EXPECT_EQ(resolveAutomaticRoute(rules(), c.userStyles, c.context), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticRouteTable,
    ::testing::Values(
        RouteCase{"other app", CleanupContext::of(Kind::otherApp), {}, {S::light, false, false}},
        RouteCase{"outlook unknown", CleanupContext::of(Kind::outlookUnknown), {{QStringLiteral("com.microsoft.Outlook"), S::notes}}, {S::light, false, false}},
        RouteCase{"outlook field", CleanupContext::of(Kind::outlookField), {}, {S::unchanged, true, false}},
        RouteCase{"outlook body", CleanupContext::of(Kind::outlookBody), {}, {S::email, false, false}},
        RouteCase{"outlook body, user chose notes", CleanupContext::of(Kind::outlookBody), {{QStringLiteral("com.microsoft.Outlook"), S::notes}}, {S::notes, false, false}},
        RouteCase{"t3 composer", CleanupContext::of(Kind::t3Composer), {}, {S::message, false, false}},
        RouteCase{"single-line body-only field", CleanupContext::app(QStringLiteral("mail"), true), {{QStringLiteral("mail"), S::notes}}, {S::unchanged, true, false}},
        RouteCase{"single-line body-only, light fallback", CleanupContext::app(QStringLiteral("social"), true), {}, {S::light, false, false}},
        RouteCase{"body of a body-only rule", CleanupContext::app(QStringLiteral("mail"), false), {}, {S::email, false, false}},
        RouteCase{"literal terminal", CleanupContext::app(QStringLiteral("terminal"), false), {}, {S::unchanged, false, true}},
        RouteCase{"terminal with a user style", CleanupContext::app(QStringLiteral("terminal"), true), {{QStringLiteral("terminal"), S::light}}, {S::light, false, false}},
        RouteCase{"single-line of an all-fields rule", CleanupContext::app(QStringLiteral("chat"), true), {}, {S::message, false, false}},
        RouteCase{"rule no longer known", CleanupContext::app(QStringLiteral("gone"), false), {}, {S::light, false, false}}));

} // namespace
} // namespace cantomelle::test
