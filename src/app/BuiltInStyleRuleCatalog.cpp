/*
 * Looks up style rules by id, bundle identifier or host in the AppStyleRule tables, turning each
 * hit into a StyleRule value and each miss into an empty optional. A free function beside the
 * class maps a Linux application's names to a bundle identifier, the key that the bundle lookup
 * takes.
 */
#include "app/BuiltInStyleRuleCatalog.h"

#include "personalize/AppStyleRule.h"
#include "platform/linux/LinuxApplicationAliases.h"

namespace cantomelle {

namespace {

std::optional<StyleRule> toStyleRule(const AppStyleRule* rule)
{
    if (!rule)
        return std::nullopt;
    return StyleRule{rule->id, rule->defaultStyle, rule->fields.fallback, rule->literal};
}

} // namespace

std::optional<StyleRule> BuiltInStyleRuleCatalog::ruleForID(const QString& id) const
{
    return toStyleRule(AppStyleRule::ruleForID(id));
}

std::optional<StyleRule> BuiltInStyleRuleCatalog::ruleForBundleID(const std::optional<QString>& bundleID) const
{
    return bundleID ? toStyleRule(AppStyleRule::ruleForBundleID(*bundleID)) : std::nullopt;
}

std::optional<StyleRule> BuiltInStyleRuleCatalog::ruleForHost(const std::optional<QString>& host) const
{
    return host ? toStyleRule(AppStyleRule::ruleForHost(*host)) : std::nullopt;
}

bool BuiltInStyleRuleCatalog::isBrowser(const QString& bundleID) const
{
    return AppStyleRule::browserBundleIDs().contains(bundleID);
}

std::optional<QString> tableIdentifierForLinuxApplication(const LinuxApplicationIdentity& identity)
{
    // The order is the precedence: the desktop-file id is tried before both WM_CLASS names, and
    // the first name with an alias ends the search.
    for (const QString& name : {identity.desktopFileID, identity.wmClassInstance, identity.wmClassName}) {
        if (name.isEmpty())
            continue;
        if (auto alias = bundleIDForLinuxApplication(name))
            return alias;
    }
    return std::nullopt;
}

} // namespace cantomelle
