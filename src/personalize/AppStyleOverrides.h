#pragma once

#include "cleanup/CleanupStyle.h"

#include <QString>

#include <map>
#include <optional>

namespace cantomelle {

class UserDefaults;

// The user's per-application styles over the built-in rules, keyed by rule id. They stay on
// this machine and apply from the next dictation on.
using AppStyleOverrides = std::map<QString, CleanupStyle>;

namespace AppStyleDefaults {
inline const QString key = QStringLiteral("automaticAppStyles");
}

// The valid entries of the stored setting: keys that name a built-in rule, values that name a
// style. A setting that is not a dictionary of strings reads as empty. Never fails.
AppStyleOverrides loadAppStyleOverrides(const UserDefaults& defaults);

// Stores `choice` for the rule, or removes its entry when the choice is the rule's automatic
// behaviour (its default style, or literal delivery given as no style). Entries this code
// cannot read are written back as they were; an id of no built-in rule changes nothing.
void saveAppStyleOverride(std::optional<CleanupStyle> choice, const QString& ruleID, UserDefaults& defaults);

// Removes the entries of `picks` (ids of built-in rules) and answers the overrides left.
// Entries that were never valid stay in storage.
AppStyleOverrides resetAppStyleOverrides(const AppStyleOverrides& picks, UserDefaults& defaults);

} // namespace cantomelle
