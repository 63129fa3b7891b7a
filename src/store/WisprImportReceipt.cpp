/*
 * Stores three sets of ids as one JSON object and loads them again. Reading and writing share the
 * path function and must use the same three keys. The size of the file is bounded on reading, and
 * a load that fails as a store error gives empty sets, just as for a first import.
 */
#include "store/WisprImportReceipt.h"

#include "runtime/AtomicFile.h"
#include "store/StoreCoding.h"

namespace cantomelle {

namespace {

constexpr qint64 kMaxReceiptBytes = qint64(64) << 20;

// A single text that is not a UUID fails the whole list, so a damaged list is not taken for a
// shorter one. Repeated ids collapse into one.
std::set<QUuid> uuidSet(const JsonObjectReader& r, std::string_view key)
{
    std::set<QUuid> out;
    for (const QString& text : r.strings(key)) {
        const auto id = parseUuid(text);
        if (!id)
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, JsonObjectReader::keyName(key), QStringLiteral("not a UUID"));
        out.insert(*id);
    }
    return out;
}

// The set is ordered, so equal sets give equal arrays whatever the order of insertion.
Json uuidArray(const std::set<QUuid>& ids)
{
    Json out = Json::array();
    for (const QUuid& id : ids)
        out.push_back(uuidString(id).toStdString());
    return out;
}

} // namespace

QString WisprImportReceipt::path(const QString& libraryFolder)
{
    return libraryFolder + QStringLiteral("/wispr-import-receipt.json");
}

WisprImportReceipt WisprImportReceipt::read(const QString& libraryFolder)
{
    auto bytes = readFileBounded(path(libraryFolder), kMaxReceiptBytes);
    if (!bytes)
        return {};
    try {
        return decodeStoreJson(std::move(bytes).value(), [](const JsonValue& root) {
            JsonObjectReader r(root);
            // The values fill the fields by position, so their order must match the declaration in
            // the struct.
            return WisprImportReceipt { uuidSet(r, "dictionaryIDs"), uuidSet(r, "noteIDs"), uuidSet(r, "historyIDs") };
        });
    } catch (const LibraryStoreError&) {
        return {};
    }
}

void WisprImportReceipt::write(const QString& libraryFolder) const
{
    Json receipt = Json::object();
    receipt["dictionaryIDs"] = uuidArray(dictionaryIDs);
    receipt["noteIDs"] = uuidArray(noteIDs);
    receipt["historyIDs"] = uuidArray(historyIDs);
    try {
        (void)writeFileAtomically(path(libraryFolder), encodeStoreJson(receipt));
    } catch (const LibraryStoreError&) {
        // Without a receipt the merge and the archive still add nothing twice.
    }
}

} // namespace cantomelle
