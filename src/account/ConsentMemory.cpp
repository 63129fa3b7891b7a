/*
 * Keeps one consent entry as a JSON object under a single defaults key, and reads it back
 * strictly: an entry with a missing or mistyped field is treated as no entry at all.
 * `overDefaults` ties `encode` and `decode` to the store, while `inert` offers the same two
 * functions with no store behind them.
 */
#include "account/ConsentMemory.h"

#include "runtime/UserDefaults.h"

namespace cantomelle {

namespace {

std::optional<QUuid> uuidAt(const Json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    const QUuid id(toQString(found->get<std::string>()));
    // QUuid turns malformed text into the null UUID, so bad text and a stored null UUID both give
    // none.
    return id.isNull() ? std::nullopt : std::optional(id);
}

} // namespace

std::optional<ConsentMemory::Entry> ConsentMemory::Entry::decode(const QByteArray& data)
{
    const Result<Json, JsonParseError> parsed = parseJson(data);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json& object = *parsed;
    const std::optional<QUuid> account = uuidAt(object, "accountID");
    const std::optional<QUuid> session = uuidAt(object, "sessionID");
    const auto dictionary = object.find("includesDictionary");
    if (!account || !session || dictionary == object.end() || !dictionary->is_boolean())
        return std::nullopt;
    return Entry { *account, *session, dictionary->get<bool>() };
}

QByteArray ConsentMemory::Entry::encode() const
{
    Json object = Json::object();
    // QUuid writes lower-case digits, hence the conversion; `decode` accepts either case.
    object["accountID"] = toJson(accountID.toString(QUuid::WithoutBraces).toUpper());
    object["sessionID"] = toJson(sessionID.toString(QUuid::WithoutBraces).toUpper());
    object["includesDictionary"] = includesDictionary;
    return QByteArray::fromStdString(object.dump());
}

ConsentMemory ConsentMemory::overDefaults(UserDefaults& defaults)
{
    UserDefaults* store = &defaults;
    return { [store]() -> std::optional<Entry> {
                const DefaultsValue<QByteArray> stored = store->data(key);
                // An entry that does not decode reads as none but stays stored until the next
                // write.
                return stored.value ? Entry::decode(*stored.value) : std::nullopt;
            },
        [store](std::optional<Entry> entry) {
            if (entry)
                store->setData(key, entry->encode());
            else
                store->remove(key);
        } };
}

ConsentMemory ConsentMemory::inert()
{
    return { [] { return std::optional<Entry>(); }, [](std::optional<Entry>) {} };
}

} // namespace cantomelle
