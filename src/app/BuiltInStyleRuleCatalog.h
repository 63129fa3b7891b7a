#pragma once

#include "input/insertion/StyleRuleCatalog.h"
#include "platform/linux/LinuxApplicationIdentity.h"

namespace cantomelle {

// Destination classification over the built-in application and website style rules.
class BuiltInStyleRuleCatalog final : public StyleRuleCatalog {
public:
    std::optional<StyleRule> ruleForID(const QString& id) const override;
    std::optional<StyleRule> ruleForBundleID(const std::optional<QString>& bundleID) const override;
    std::optional<StyleRule> ruleForHost(const std::optional<QString>& host) const override;
    bool isBrowser(const QString& bundleID) const override;
};

// The workspace's resolver: the style tables' identifier for a Linux application that the
// alias table knows by its desktop-file id or either WM_CLASS name; none otherwise.
std::optional<QString> tableIdentifierForLinuxApplication(const LinuxApplicationIdentity& identity);

} // namespace cantomelle
