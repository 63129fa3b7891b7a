#pragma once

#include "cleanup/CleanupStyle.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace cantomelle {

// The built-in cleanup style of one application or website, used while the writing style is
// Automatic. The style is chosen from where the text goes, never from what the field holds.
struct AppStyleRule {
    enum class Kind { app, website };

    // Which fields of the destination the default style is meant for.
    struct Fields {
        // Every field.
        static Fields all() { return {}; }
        // The body of a message or post; single-line fields get `fallback` instead.
        static Fields bodyOnly(CleanupStyle fallback) { return {fallback}; }

        bool isBodyOnly() const { return fallback.has_value(); }

        std::optional<CleanupStyle> fallback;
        bool operator==(const Fields&) const = default;
    };

    // Applications: the first bundle identifier; websites: "web:" and the first host. Keys
    // the per-application overrides.
    QString id;
    QString name;
    Kind kind = Kind::app;
    CleanupStyle defaultStyle = CleanupStyle::light;
    // In order; an entry ending in ".*" is a prefix pattern. Empty for websites.
    QStringList bundleIDs;
    // Lower-case host names, in order. Empty for applications.
    QStringList hosts;
    Fields fields;
    std::optional<QString> note;
    // The destination takes the text without model rewording.
    bool literal = false;

    bool operator==(const AppStyleRule&) const = default;

    // The 46 rules in table order; every lookup returns the first match in this order.
    // Built once, immutable, safe to read from any thread.
    static const std::vector<AppStyleRule>& builtInRules();
    // The ten browsers whose web page, not the application, selects the rule.
    static const QSet<QString>& browserBundleIDs();

    // The lookups answer a rule of builtInRules() (valid for the life of the process) or
    // nullptr. They may run on any thread.

    // Exact, case-sensitive match of `id`.
    static const AppStyleRule* ruleForID(QStringView id);
    // Exact, case-sensitive match of a bundle identifier, or of a ".*" prefix pattern; an
    // empty identifier finds nothing.
    static const AppStyleRule* ruleForBundleID(QStringView bundleID);
    // The host or any subdomain of it, after lower-casing and stripping leading and trailing
    // dots (spaces stay, and then match nothing).
    static const AppStyleRule* ruleForHost(QStringView host);

    // In table order, the rules with this default style and literal flag.
    static std::vector<const AppStyleRule*> rulesInGroup(CleanupStyle style, bool literal);
    // The note that at least two rules all carry; none otherwise.
    static std::optional<QString> sharedNote(const std::vector<const AppStyleRule*>& rules);
};

} // namespace cantomelle
