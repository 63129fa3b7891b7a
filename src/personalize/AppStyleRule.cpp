/*
 * Finds the rule for an id, a bundle identifier or a host by walking the built-in table from the
 * top, so table order decides when several rules match. The answers are pointers into that table,
 * not copies.
 */
#include "personalize/AppStyleRule.h"

namespace cantomelle {

namespace {

bool bundleIDMatches(const QString& entry, QStringView bundleID)
{
    // Only the star is cut off and the dot stays: "com.example.*" matches "com.example.editor" but
    // neither "com.example" nor "com.examples".
    if (entry.endsWith(QLatin1String(".*")))
        return bundleID.startsWith(QStringView(entry).chopped(1));
    return bundleID == entry;
}

bool hostMatches(const QString& entry, QStringView host)
{
    // A subdomain must meet the entry at a dot. For "example.com", "docs.example.com" has a dot at
    // index 16 - 11 - 1 = 4 and matches, while "notexample.com" has a letter at index 2 and does
    // not. The size test keeps that index from going negative.
    return host == entry
        || (host.size() > entry.size() && host.endsWith(entry) && host[host.size() - entry.size() - 1] == u'.');
}

// "..Example.com." becomes "example.com", and a host made only of dots becomes empty, which
// ruleForHost() answers with nullptr.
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
const AppStyleRule* firstRuleWithEntry(QStringList AppStyleRule::*entries, Matches matches)
{
    for (const AppStyleRule& rule : AppStyleRule::builtInRules()) {
        for (const QString& entry : rule.*entries) {
            if (matches(entry))
                return &rule;
        }
    }
    return nullptr;
}

} // namespace

const AppStyleRule* AppStyleRule::ruleForID(QStringView id)
{
    for (const AppStyleRule& rule : builtInRules()) {
        if (rule.id == id)
            return &rule;
    }
    return nullptr;
}

const AppStyleRule* AppStyleRule::ruleForBundleID(QStringView bundleID)
{
    if (bundleID.isEmpty())
        return nullptr;
    return firstRuleWithEntry(&AppStyleRule::bundleIDs,
                              [bundleID](const QString& entry) { return bundleIDMatches(entry, bundleID); });
}

const AppStyleRule* AppStyleRule::ruleForHost(QStringView host)
{
    const QString normalized = normalizedHost(host);
    if (normalized.isEmpty())
        return nullptr;
    return firstRuleWithEntry(&AppStyleRule::hosts,
                              [&normalized](const QString& entry) { return hostMatches(entry, normalized); });
}

std::vector<const AppStyleRule*> AppStyleRule::rulesInGroup(CleanupStyle style, bool literal)
{
    std::vector<const AppStyleRule*> group;
    for (const AppStyleRule& rule : builtInRules()) {
        if (rule.defaultStyle == style && rule.literal == literal)
            group.push_back(&rule);
    }
    return group;
}

std::optional<QString> AppStyleRule::sharedNote(const std::vector<const AppStyleRule*>& rules)
{
    // The size test comes first, so front() is never called on an empty vector.
    if (rules.size() < 2 || !rules.front()->note)
        return std::nullopt;
    const QString& note = *rules.front()->note;
    for (const AppStyleRule* rule : rules) {
        // A rule without a note compares unequal to the text, so a single missing note also means
        // there is no shared one.
        if (rule->note != note)
            return std::nullopt;
    }
    return note;
}

} // namespace cantomelle
