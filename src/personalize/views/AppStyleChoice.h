#pragma once

#include "cleanup/CleanupStyle.h"
#include "personalize/AppStyleOverrides.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

struct AppStyleRule;

// A row's choice in the per-application table: a style, or none for literal delivery
// (offered on literal rules only).
using AppStyleChoice = std::optional<CleanupStyle>;

namespace AppStyleChoices {

// "Recognition only" … "Notes", and "Literal, no AI edits" for none.
QString label(const AppStyleChoice& choice);
// The override when there is one; otherwise none on a literal rule, the default style on others.
AppStyleChoice current(const AppStyleRule& rule, const AppStyleOverrides& picks);

struct Option {
    AppStyleChoice choice;
    QString label;
};
// The picker's options, with " (Automatic)" on the one that is the rule's automatic behaviour.
std::vector<Option> options(const AppStyleRule& rule);

} // namespace AppStyleChoices

} // namespace cantomelle
