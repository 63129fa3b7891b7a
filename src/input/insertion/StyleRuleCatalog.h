#pragma once

#include "cleanup/CleanupStyle.h"

#include <QString>

#include <optional>

namespace cantomelle {

// What destination classification reads of one built-in per-application style rule.
struct StyleRule {
    QString id;
    CleanupStyle defaultStyle = CleanupStyle::light;
    // Set when the rule's style is meant for message bodies only: single-line fields get it.
    std::optional<CleanupStyle> bodyOnlyFallback;
    bool literal = false;
};

// The built-in style rules, as destination classification looks them up.
class StyleRuleCatalog {
public:
    virtual ~StyleRuleCatalog() = default;

    virtual std::optional<StyleRule> ruleForID(const QString& id) const = 0;
    // Exact identifiers and ".*" prefix patterns; nothing for an absent or empty identifier.
    virtual std::optional<StyleRule> ruleForBundleID(const std::optional<QString>& bundleID) const = 0;
    virtual std::optional<StyleRule> ruleForHost(const std::optional<QString>& host) const = 0;
    virtual bool isBrowser(const QString& bundleID) const = 0;
};

} // namespace cantomelle
