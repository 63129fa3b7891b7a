/*
 * Turns the kind of field a dictation goes to into a cleanup style and two flags. Kinds other than
 * a matched app return from the switch; a matched app goes on to its rule, where a single-line
 * fallback is tried before the user's own choice.
 */
#include "input/insertion/CleanupContext.h"
#include "input/insertion/StyleRuleCatalog.h"

namespace cantomelle {

namespace {

// The user's style wins over the rule's default; an id known to neither gives light.
CleanupStyle styleFor(const StyleRuleCatalog& rules, const std::map<QString, CleanupStyle>& userStyles, const QString& id)
{
    if (auto chosen = userStyles.find(id); chosen != userStyles.end())
        return chosen->second;
    if (const auto rule = rules.ruleForID(id))
        return rule->defaultStyle;
    return CleanupStyle::light;
}

} // namespace

AutomaticRoute resolveAutomaticRoute(const StyleRuleCatalog& rules, const std::map<QString, CleanupStyle>& userStyles,
                                        const CleanupContext& context)
{
    using Kind = CleanupContext::Kind;
    switch (context.kind) {
    case Kind::otherApp:
    case Kind::outlookUnknown:
        return {CleanupStyle::light, false, false};
    case Kind::outlookField:
        return {CleanupStyle::unchanged, true, false};
    case Kind::outlookBody:
        return {styleFor(rules, userStyles, QStringLiteral("com.microsoft.Outlook")), false, false};
    case Kind::t3Composer:
        return {styleFor(rules, userStyles, QStringLiteral("com.t3tools.t3code")), false, false};
    case Kind::app:
        break;
    }
    const std::optional<StyleRule> rule = rules.ruleForID(context.ruleID);
    if (context.singleLine && rule && rule->bodyOnlyFallback) {
        // The user's style is not consulted here. Only an unchanged fallback marks the route
        // protected.
        const CleanupStyle fallback = *rule->bodyOnlyFallback;
        return {fallback, fallback == CleanupStyle::unchanged, false};
    }
    // A user's entry for the rule, even one equal to its default, turns literal off.
    const bool userChose = userStyles.contains(context.ruleID);
    return {styleFor(rules, userStyles, context.ruleID), false, !userChose && rule && rule->literal};
}

} // namespace cantomelle
