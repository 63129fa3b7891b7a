#include "livecleanup/cloud/NotesAIOffMemory.h"

#include "livecleanup/cloud/DecodedObject.h"
#include "runtime/JsonWriter.h"
#include "runtime/UserDefaults.h"

#include <QPointer>

namespace cantomelle {

std::optional<NotesAIOffMemory::Entry> NotesAIOffMemory::readDefaults(const UserDefaults& defaults, const QString& key)
{
    const std::optional<QByteArray> data = defaults.data(key).value;
    if (!data)
        return std::nullopt;
    return decodedObject<Entry>(
        *data, [](const JsonObjectReader& reader) { return Entry { reader.uuid("accountID"), reader.uuid("sessionID") }; });
}

void NotesAIOffMemory::writeDefaults(UserDefaults& defaults, const QString& key, const std::optional<Entry>& entry)
{
    if (!entry) {
        defaults.remove(key);
        return;
    }
    const Json object { { "accountID", uuidString(entry->accountID).toStdString() },
        { "sessionID", uuidString(entry->sessionID).toStdString() } };
    Result<QByteArray, JsonWriteError> encoded = JsonWriter::write(object);
    if (!encoded) {
        defaults.remove(key);
        return;
    }
    defaults.setData(key, *encoded);
}

NotesAIOffMemory NotesAIOffMemory::overDefaults(UserDefaults& defaults, const QString& key)
{
    const QPointer<UserDefaults> store(&defaults);
    return {
        [store, key]() -> std::optional<Entry> { return store ? readDefaults(*store, key) : std::nullopt; },
        [store, key](const std::optional<Entry>& entry) {
            if (store)
                writeDefaults(*store, key, entry);
        },
    };
}

} // namespace cantomelle
