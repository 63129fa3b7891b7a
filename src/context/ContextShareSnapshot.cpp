/*
 * Turns an export into the reduced form that is shared, and encodes it as JSON.
 * makeContextShareSnapshot checks each approval against `now`, copies the entries without their
 * sources, and finally measures the encoded result. toJson and jsonData describe the same document
 * in two ways, so a field added to one must be added to the other.
 */
#include "context/ContextShareSnapshot.h"

#include "context/ContextExport.h"
#include "context/ContextShareError.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonStreamWriter.h"
#include "runtime/RawValueEnum.h"

#include <algorithm>

namespace cantomelle {

namespace {

// Approvals are tested again here because `now` may be later than the export's own time. A NaN
// `now` fails both comparisons and is refused.
bool shareableAt(const ContextEntry& entry, double now)
{
    return entry.approval && entry.approval->revision == entry.revision && entry.approval->reviewedAt <= now
        && now < entry.approval->expiresAt;
}

Json entryJson(const ContextShareSnapshot::Entry& entry)
{
    Json out = Json::object();
    out["id"] = toJson(entry.id);
    out["revision"] = entry.revision;
    out["section"] = toJson(entry.section);
    out["kind"] = toJson(entry.kind);
    out["text"] = toJson(entry.text);
    out["reviewedAt"] = toJson(entry.reviewedAt);
    out["expiresAt"] = toJson(entry.expiresAt);
    return out;
}

} // namespace

Json ContextShareSnapshot::toJson() const
{
    Json out = Json::object();
    out["version"] = version;
    out["entries"] = Json::array();
    for (const Entry& entry : entries)
        out["entries"].push_back(entryJson(entry));
    // The date is rounded down to a whole second, so within the calendar's range the written
    // expiry is never later than the stored one.
    out["expiresAt"] = cantomelle::toJson(exportDate(expiresAt));
    return out;
}

QByteArray ContextShareSnapshot::jsonData() const
{
    // Every readiness check encodes the snapshot to measure it: written straight from the
    // values, the bytes toJson's tree would give.
    JsonStreamWriter out;
    qsizetype textBytes = 0;
    for (const Entry& entry : entries)
        textBytes += entry.text.size();
    // An estimate: 256 bytes per entry for keys and short values, 64 for the frame. Text is
    // counted in UTF-16 units, so non-ASCII or escaped text can take more.
    out.reserve(textBytes + qsizetype(entries.size()) * 256 + 64);
    out.beginObject();
    out.key("version");
    out.integer(version);
    out.key("entries");
    out.beginArray();
    for (const Entry& entry : entries) {
        const auto text = [&out](std::string_view key, const QString& value) {
            out.key(key);
            out.string(value);
        };
        out.beginObject();
        text("id", entry.id);
        out.key("revision");
        out.integer(entry.revision);
        text("section", entry.section);
        text("kind", entry.kind);
        text("text", entry.text);
        text("reviewedAt", entry.reviewedAt);
        text("expiresAt", entry.expiresAt);
        out.endObject();
    }
    out.endArray();
    out.key("expiresAt");
    out.string(exportDate(expiresAt));
    out.endObject();
    return out.take();
}

ContextShareSnapshot makeContextShareSnapshot(const ContextExport& source, double now)
{
    if (source.entries.empty() || source.entries.size() > ContextShareSnapshot::maxEntries)
        throw ContextShareFailure(ContextShareError::invalidSelection);
    ContextShareSnapshot snapshot;
    snapshot.expiresAt = now + ContextShareSnapshot::longestShare;
    snapshot.entries.reserve(source.entries.size());
    for (const ContextEntry& entry : source.entries) {
        if (!shareableAt(entry, now))
            throw ContextShareFailure(ContextShareError::invalidSelection);
        // The share ends with its first expiring approval. With `now` at 1,000 and approvals
        // ending at 5,000 and 3,000, the result is 3,000; if all end later than 2,593,000, that is
        // the expiry.
        snapshot.expiresAt = std::min(snapshot.expiresAt, entry.approval->expiresAt);
        snapshot.entries.push_back({ entry.id.toString(QUuid::WithoutBraces).toLower(), entry.revision,
            rawValue(entry.section), rawValue(entry.kind), entry.text, exportDate(entry.approval->reviewedAt),
            exportDate(entry.approval->expiresAt) });
    }
    // The limit covers the whole encoding, with keys and escapes, so it can be checked only once
    // all entries are in. Exactly 250,000 bytes still pass.
    if (snapshot.jsonData().size() > ContextShareSnapshot::maxEncodedBytes)
        throw ContextShareFailure(ContextShareError::invalidSelection);
    return snapshot;
}

} // namespace cantomelle
