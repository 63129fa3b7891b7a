/*
 * Checks which context AutomaticRouteRefresh lets decide the route once a dictation stops. With
 * refreshes true, the destination's context is resolved anew, or the focused field's when there is
 * no destination. With refreshes false, the place must match the initialField or initialTarget
 * recorded at the start, or the fallback route comes back. The fixture replaces both closures, so
 * no real accessibility calls or routing rules take part.
 */
#include "dictation/AutomaticRouteRefresh.h"
#include "support/EventLoop.h"
#include "support/FakeAccessibility.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

const CleanupContext slack = CleanupContext::app(QStringLiteral("com.tinyspeck.slackmacgap"), false);
const CleanupContext mail = CleanupContext::app(QStringLiteral("com.apple.mail"), false);
// Its second value is true where routeNaming gives false, so a resolved route can never equal it.
const AutomaticRoute fallback { CleanupStyle::unchanged, true, false };

// Resolves every context to a route that names it, so a test sees which context decided.
AutomaticRoute routeNaming(const CleanupContext& context)
{
    return { context == slack ? CleanupStyle::message : CleanupStyle::email, false, false };
}

class AutomaticRouteRefreshTest : public ::testing::Test {
protected:
    AutomaticRouteRefreshTest()
    {
        // Reads the member at each call, so a test can move the focus between two calls to
        // routeFor.
        refresh.readFocusedField = [this] { return test::answered(focused); };
        refresh.resolve = routeNaming;
    }

    Target target(qint64 pid, const ElementRef& element, const CleanupContext& context) const
    {
        // Every target gets a new UUID, so targets that count as the same destination match by
        // process, element and context, not by this ID.
        return { pid, element, {}, {}, QUuid::createUuid(), context };
    }

    AutomaticRoute routeFor(std::optional<Target> destination, bool refreshes) const
    {
        return test::waitFor(refresh.routeFor(std::move(destination), refreshes));
    }

    ElementRef field = test::FakeElement::textField(QStringLiteral("hello"));
    // Holds the same text as field, so that only the identity of the element tells them apart.
    ElementRef otherField = test::FakeElement::textField(QStringLiteral("hello"));
    std::optional<FocusedField> focused;
    AutomaticRouteRefresh refresh;
};

TEST_F(AutomaticRouteRefreshTest, AtStopTheDestinationOrTheFocusedFieldDecides)
{
    EXPECT_EQ(routeFor(target(7, field, slack), true).style, CleanupStyle::message);

    focused = FocusedField { 7, field, mail };
    EXPECT_EQ(routeFor(std::nullopt, true).style, CleanupStyle::email);

    focused.reset();
    EXPECT_EQ(routeFor(std::nullopt, true), fallback);
}

TEST_F(AutomaticRouteRefreshTest, StartedWithAFieldOnlyTheSameFieldKeepsItsRoute)
{
    refresh.initialField = FocusedField { 7, field, slack };

    EXPECT_EQ(routeFor(target(7, field, slack), false).style, CleanupStyle::message);
    EXPECT_EQ(routeFor(target(8, field, slack), false), fallback) << "another process";
    EXPECT_EQ(routeFor(target(7, otherField, slack), false), fallback) << "another element";
    EXPECT_EQ(routeFor(target(7, field, mail), false), fallback) << "the field changed its kind";

    // With no destination, the field focused now is compared with the initial one instead.
    focused = FocusedField { 7, field, slack };
    EXPECT_EQ(routeFor(std::nullopt, false).style, CleanupStyle::message);
    focused.reset();
    EXPECT_EQ(routeFor(std::nullopt, false), fallback);
}

TEST_F(AutomaticRouteRefreshTest, StartedWithATargetOnlyTheSameDestinationKeepsItsRoute)
{
    refresh.initialTarget = target(7, field, slack);
    // Without a refresh the focused field is not asked.
    focused = FocusedField { 7, field, slack };

    EXPECT_EQ(routeFor(target(7, field, slack), false).style, CleanupStyle::message);
    EXPECT_EQ(routeFor(target(7, otherField, slack), false), fallback);
    EXPECT_EQ(routeFor(target(7, field, mail), false), fallback);
    // The focused field would match, but a dictation started with a target needs a destination to
    // compare.
    EXPECT_EQ(routeFor(std::nullopt, false), fallback);
}

TEST_F(AutomaticRouteRefreshTest, StartedWithNothingEveryLaterDestinationFallsBack)
{
    // Neither initialField nor initialTarget was set, so there is nothing this destination could
    // match.
    EXPECT_EQ(routeFor(target(7, field, slack), false), fallback);
}

} // namespace
