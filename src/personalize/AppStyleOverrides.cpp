/*
 * Keeps the user's style choices in a single dictionary setting that maps rule ids to style names.
 * Loading filters out entries it does not recognise, whereas saving and resetting edit the stored
 * dictionary itself, so unrecognised string entries survive a write.
 */
#include "personalize/AppStyleOverrides.h"

#include "personalize/AppStyleRule.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

namespace {

// The stored dictionary when all its keys and values are strings; empty otherwise.
Json storedStringDictionary(const UserDefaults& defaults)
{
    const DefaultsValue<Json> stored = defaults.dictionary(AppStyleDefaults::key);
    if (!stored.value)
        return Json::object();
    for (const auto& [key, value] : stored.value->items()) {
        if (!value.is_string())
            return Json::object();
    }
    return *stored.value;
}

// An empty dictionary removes the setting, so having no overrides looks the same as never having
// made one.
void storeOrRemove(const Json& dictionary, UserDefaults& defaults)
{
    if (dictionary.empty())
        defaults.remove(AppStyleDefaults::key);
    else
        defaults.setDictionary(AppStyleDefaults::key, dictionary);
}

} // namespace

AppStyleOverrides loadAppStyleOverrides(const UserDefaults& defaults)
{
    AppStyleOverrides overrides;
    const Json stored = storedStringDictionary(defaults);
    for (const auto& [key, value] : stored.items()) {
        const QString id = toQString(key);
        if (!AppStyleRule::ruleForID(id))
            continue;
        if (const auto style = fromRawValue<CleanupStyle>(toQString(value.get<std::string>())))
            overrides.emplace(id, *style);
    }
    return overrides;
}

void saveAppStyleOverride(std::optional<CleanupStyle> choice, const QString& ruleID, UserDefaults& defaults)
{
    const AppStyleRule* rule = AppStyleRule::ruleForID(ruleID);
    if (!rule)
        return;
    Json dictionary = storedStringDictionary(defaults);
    const std::string key = ruleID.toStdString();
    // For a rule whose default is light, choosing light erases the entry. For a literal rule the
    // same choice is stored, because its automatic behaviour is no style at all.
    if (choice && (rule->literal || *choice != rule->defaultStyle))
        dictionary[key] = rawValue(*choice).toStdString();
    else
        dictionary.erase(key);
    storeOrRemove(dictionary, defaults);
}

AppStyleOverrides resetAppStyleOverrides(const AppStyleOverrides& picks, UserDefaults& defaults)
{
    // Only the ids count; the styles in the picks are ignored. The setting is read anew for each
    // id, so every removal builds on the previous one.
    for (const auto& [id, style] : picks) {
        if (!AppStyleRule::ruleForID(id))
            continue;
        Json dictionary = storedStringDictionary(defaults);
        dictionary.erase(id.toStdString());
        storeOrRemove(dictionary, defaults);
    }
    return loadAppStyleOverrides(defaults);
}

} // namespace cantomelle
