/*
 * Turns a rule and the user's overrides into what a style picker shows: its labels, its options
 * and the choice in force. An empty choice stands for literal delivery throughout, and current and
 * options must agree on what is automatic for a rule.
 */
#include "personalize/views/AppStyleChoice.h"

#include "personalize/AppStyleRule.h"

namespace cantomelle::AppStyleChoices {

namespace {

const QString automaticMark = QStringLiteral(" (Automatic)");

} // namespace

QString label(const AppStyleChoice& choice)
{
    if (!choice)
        return QStringLiteral("Literal, no AI edits");
    switch (*choice) {
    case CleanupStyle::unchanged:
        return QStringLiteral("Recognition only");
    case CleanupStyle::light:
        return QStringLiteral("Light cleanup");
    case CleanupStyle::email:
        return QStringLiteral("Email");
    case CleanupStyle::message:
        return QStringLiteral("Message");
    case CleanupStyle::social:
        return QStringLiteral("Social");
    case CleanupStyle::notes:
        return QStringLiteral("Notes");
    }
    // Reached only by a value outside the listed styles. Without a default case, compilers can
    // warn when a new style is not handled.
    return {};
}

AppStyleChoice current(const AppStyleRule& rule, const AppStyleOverrides& picks)
{
    // A stored pick wins even when it equals the automatic choice.
    if (const auto found = picks.find(rule.id); found != picks.end())
        return found->second;
    if (rule.literal)
        return std::nullopt;
    return rule.defaultStyle;
}

std::vector<Option> options(const AppStyleRule& rule)
{
    std::vector<Option> list;
    if (rule.literal)
        list.push_back({ std::nullopt, label(std::nullopt) + automaticMark });
    // A literal rule has one option more than there are styles, and no style is marked on it. On a
    // rule whose default is email, only "Email (Automatic)" carries the mark.
    for (const auto& entry : RawValueCases<CleanupStyle>::cases) {
        QString text = label(entry.value);
        if (!rule.literal && entry.value == rule.defaultStyle)
            text += automaticMark;
        list.push_back({ entry.value, text });
    }
    return list;
}

} // namespace cantomelle::AppStyleChoices
