/*
 * Keeps the choices of all accounts in one defaults dictionary, so changing one account's choice
 * means reading the whole dictionary, editing it and writing it back. Reading and writing build
 * the key with `canonical`; a different spelling would miss choices already stored.
 */
#include "account/DictionaryChoiceMemory.h"

#include "runtime/UserDefaults.h"

namespace cantomelle {

namespace {

std::string canonical(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

} // namespace

DictionaryChoiceMemory DictionaryChoiceMemory::overDefaults(UserDefaults& defaults)
{
    UserDefaults* store = &defaults;
    return { [store](QUuid accountID) -> std::optional<bool> {
                const std::optional<Json> stored = store->dictionary(key).value;
                if (!stored)
                    return std::nullopt;
                const auto found = stored->find(canonical(accountID));
                // A value that is not a Boolean counts as never chosen.
                if (found == stored->end() || !found->is_boolean())
                    return std::nullopt;
                return found->get<bool>();
            },
        [store](QUuid accountID, std::optional<bool> choice) {
            Json choices = store->dictionary(key).value.value_or(Json::object());
            if (choice)
                choices[canonical(accountID)] = *choice;
            else
                choices.erase(canonical(accountID));
            store->setDictionary(key, choices);
        } };
}

void DictionaryChoiceMemory::carryOver(const std::optional<ConsentMemory::Entry>& remembered) const
{
    // This tests whether a choice exists, not what it is: a stored false is kept even when the
    // remembered consent says true.
    if (remembered && !read(remembered->accountID))
        write(remembered->accountID, remembered->includesDictionary);
}

DictionaryChoiceMemory DictionaryChoiceMemory::inert()
{
    return { [](QUuid) { return std::optional<bool>(); }, [](QUuid, std::optional<bool>) {} };
}

} // namespace cantomelle
