/*
 * Looks up entries of the built-in rule table by identifier, bundle identifier or host, and groups
 * them by style. The lookups walk the table in order and stop at the first match, so where two
 * rules overlap, their order decides. The pointers handed out refer to elements of that table, and
 * a lookup without a match gives null.
 */
#include "personalize/MacAppStyleRule.h"

namespace cantomelle {

namespace {

// Chopping only the star keeps the dot, so "com.example.*" matches "com.example.app" but neither
// "com.example" nor "com.examples.app". The comparison is case-sensitive.
bool bundleIDMatches(const QString& entry, QStringView bundleID)
{
    if (entry.endsWith(QLatin1String(".*")))
        return bundleID.startsWith(QStringView(entry).chopped(1));
    return bundleID == entry;
}

bool hostMatches(const QString& entry, QStringView host)
{
    // The dot before the suffix is required: "example.com" matches "mail.example.com" but not
    // "badexample.com". The size test comes first and keeps the index from going below zero.
    return host == entry
        || (host.size() > entry.size() && host.endsWith(entry) && host[host.size() - entry.size() - 1] == u'.');
}

// Lower-cases the host and strips dots from both ends, so "Example.COM." becomes "example.com". A
// host of dots alone becomes empty, which ruleForHost treats as no match. Table entries are not
// folded, so they must be in lower case to match.
QString normalizedHost(QStringView host)
{
    const QString lower = host.toString().toLower();
    qsizetype begin = 0;
    qsizetype end = lower.size();
    while (begin < end && lower[begin] == u'.')
        ++begin;
    while (end > begin && lower[end - 1] == u'.')
        --end;
    return lower.mid(begin, end - begin);
}

// The first rule in table order with an entry of the given list that matches.
template <class Matches>
const MacAppStyleRule* firstRuleWithEntry(QStringList MacAppStyleRule::*entries, Matches matches)
{
    for (const MacAppStyleRule& rule : MacAppStyleRule::builtInRules()) {
        for (const QString& entry : rule.*entries) {
            if (matches(entry))
                return &rule;
        }
    }
    return nullptr;
}

} // namespace

const MacAppStyleRule* MacAppStyleRule::ruleForID(QStringView id)
{
    for (const MacAppStyleRule& rule : builtInRules()) {
        if (rule.id == id)
            return &rule;
    }
    return nullptr;
}

const MacAppStyleRule* MacAppStyleRule::ruleForBundleID(QStringView bundleID)
{
    if (bundleID.isEmpty())
        return nullptr;
    return firstRuleWithEntry(&MacAppStyleRule::bundleIDs,
                              [bundleID](const QString& entry) { return bundleIDMatches(entry, bundleID); });
}

const MacAppStyleRule* MacAppStyleRule::ruleForHost(QStringView host)
{
    const QString normalized = normalizedHost(host);
    if (normalized.isEmpty())
        return nullptr;
    return firstRuleWithEntry(&MacAppStyleRule::hosts,
                              [&normalized](const QString& entry) { return hostMatches(entry, normalized); });
}

std::vector<const MacAppStyleRule*> MacAppStyleRule::rulesInGroup(CleanupStyle style, bool literal)
{
    std::vector<const MacAppStyleRule*> group;
    for (const MacAppStyleRule& rule : builtInRules()) {
        if (rule.defaultStyle == style && rule.literal == literal)
            group.push_back(&rule);
    }
    return group;
}

std::optional<QString> MacAppStyleRule::sharedNote(const std::vector<const MacAppStyleRule*>& rules)
{
    // The size test also guards front() against an empty list. A single rule has nothing to share
    // its note with.
    if (rules.size() < 2 || !rules.front()->note)
        return std::nullopt;
    const QString& note = *rules.front()->note;
    for (const MacAppStyleRule* rule : rules) {
        // A rule without a note compares unequal to the text, so one missing note is enough to
        // give nothing.
        if (rule->note != note)
            return std::nullopt;
    }
    return note;
}

} // namespace cantomelle
