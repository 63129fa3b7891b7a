#pragma once

#include "input/insertion/CleanupContext.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"

namespace cantomelle {

class StyleRuleCatalog;

// Names the kind of the destination field from its application and element.
CleanupContext classifyCleanupContext(const StyleRuleCatalog& rules, const RunningApplication& application,
                                         const ElementRef& element, bool enabled);

// The host of the nearest enclosing web page whose site has a rule, searched for at most
// 0.08 s and 48 elements.
std::optional<QString> enclosingWebAreaHost(const StyleRuleCatalog& rules, const ElementRef& element);

} // namespace cantomelle
