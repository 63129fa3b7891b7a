/*
 * Looks style rules up by id, bundle identifier or host in a list the test fills. Each lookup
 * walks the entries in order and returns the first match, so the order of `entries` decides when
 * several would fit. Without a match the result is empty.
 */
#pragma once

#include "input/insertion/StyleRuleCatalog.h"

#include <set>
#include <vector>

namespace cantomelle::test {

// A few style rules: exact and ".*" bundle identifiers, hosts, and a browser list.
class FakeStyleRules final : public StyleRuleCatalog {
public:
    struct Entry {
        StyleRule rule;
        std::vector<QString> bundleIDs;
        std::vector<QString> hosts;
    };

    std::optional<StyleRule> ruleForID(const QString& id) const override
    {
        for (const Entry& entry : entries) {
            if (entry.rule.id == id)
                return entry.rule;
        }
        return std::nullopt;
    }
    std::optional<StyleRule> ruleForBundleID(const std::optional<QString>& bundleID) const override
    {
        // An empty identifier counts as none, so not even an empty pattern can match it.
        if (!bundleID || bundleID->isEmpty())
            return std::nullopt;
        for (const Entry& entry : entries) {
            for (const QString& pattern : entry.bundleIDs) {
                // Only the star is chopped off: "org.sample.*" becomes the prefix "org.sample.",
                // which matches "org.sample.editor" but neither "org.sample" nor "org.samples".
                if (pattern == *bundleID || (pattern.endsWith(QLatin1String(".*")) && bundleID->startsWith(pattern.chopped(1))))
                    return entry.rule;
            }
        }
        return std::nullopt;
    }
    std::optional<StyleRule> ruleForHost(const std::optional<QString>& host) const override
    {
        if (!host)
            return std::nullopt;
        for (const Entry& entry : entries) {
            for (const QString& h : entry.hosts) {
                // Hosts have to match whole and in the same case; a subdomain of a listed host
                // does not match.
                if (h == *host)
                    return entry.rule;
            }
        }
        return std::nullopt;
    }
    bool isBrowser(const QString& bundleID) const override { return browsers.contains(bundleID); }

    std::vector<Entry> entries;
    std::set<QString> browsers;
};

} // namespace cantomelle::test
