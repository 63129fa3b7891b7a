#pragma once

#include "cleanup/CleanupStyle.h"

#include <QString>

#include <map>

namespace cantomelle {

// The kind of destination field, for the automatic cleanup style.
struct MacCleanupContext {
    enum class Kind { app, otherApp, outlookBody, outlookField, outlookUnknown, t3Composer };

    Kind kind = Kind::otherApp;
    // For `app`: the matched rule's id, and whether the field is single-line.
    QString ruleID;
    bool singleLine = false;

    static MacCleanupContext app(QString ruleID, bool singleLine) { return {Kind::app, std::move(ruleID), singleLine}; }
    static MacCleanupContext of(Kind kind) { return {kind, {}, false}; }

    bool operator==(const MacCleanupContext&) const = default;
};

// The cleanup route the recorder takes for a destination.
struct MacAutomaticRoute {
    CleanupStyle style = CleanupStyle::light;
    bool isProtected = false;
    bool literal = false;

    bool operator==(const MacAutomaticRoute&) const = default;
};

class StyleRuleCatalog;

// `userStyles`: the user's style per rule id.
MacAutomaticRoute resolveAutomaticRoute(const StyleRuleCatalog& rules, const std::map<QString, CleanupStyle>& userStyles,
                                        const MacCleanupContext& context);

} // namespace cantomelle
