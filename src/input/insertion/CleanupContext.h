#pragma once

#include "cleanup/CleanupStyle.h"

#include <QString>

#include <map>

namespace cantomelle {

// The kind of destination field, for the automatic cleanup style.
struct CleanupContext {
    enum class Kind { app, otherApp, outlookBody, outlookField, outlookUnknown, t3Composer };

    Kind kind = Kind::otherApp;
    // For `app`: the matched rule's id, and whether the field is single-line.
    QString ruleID;
    bool singleLine = false;

    static CleanupContext app(QString ruleID, bool singleLine) { return {Kind::app, std::move(ruleID), singleLine}; }
    static CleanupContext of(Kind kind) { return {kind, {}, false}; }

    bool operator==(const CleanupContext&) const = default;
};

// The cleanup route the recorder takes for a destination.
struct AutomaticRoute {
    CleanupStyle style = CleanupStyle::light;
    bool isProtected = false;
    bool literal = false;

    bool operator==(const AutomaticRoute&) const = default;
};

class StyleRuleCatalog;

// `userStyles`: the user's style per rule id.
AutomaticRoute resolveAutomaticRoute(const StyleRuleCatalog& rules, const std::map<QString, CleanupStyle>& userStyles,
                                        const CleanupContext& context);

} // namespace cantomelle
