/*
 * Writes a device state member by member to a JSON stream, without first building a tree of the
 * whole state. writeState goes through the state's parts in turn, and the replica's records,
 * mutations and values have writers of their own here; emoji values, adoptions and privacy
 * deletions go through their toJson trees instead. Keys and nesting must stay in step with the
 * decoders that read the file back, since a name changed only here would leave written files
 * unreadable.
 */
#include "sync/engine/SyncStateWriter.h"

#include "runtime/RawValueEnum.h"

namespace cantomelle::sync {

namespace {

// Writes a map as one flat array in which each key is followed by its value: entries a and b give
// [a, valueA, b, valueB], and an empty map gives []. The order is the map's own.
template <class Map, class WriteKey, class WriteValue>
void writeAlternating(JsonStreamWriter& out, const Map& map, WriteKey&& writeKey, WriteValue&& writeValue)
{
    out.beginArray();
    for (const auto& [key, value] : map) {
        writeKey(key);
        writeValue(value);
    }
    out.endArray();
}

template <class T, class WriteValue>
void writeUuidMap(JsonStreamWriter& out, const UuidMap<T>& map, WriteValue&& writeValue)
{
    writeAlternating(out, map, [&](const QUuid& id) { out.uuid(id); }, writeValue);
}

// The payload's own object, or false for a case rare and small enough to go through its tree.
struct BodyWriter {
    // The writer only borrows the stream; one is made for each value visited.
    JsonStreamWriter& out;

    bool operator()(const SyncValue::Vocabulary& v) const
    {
        pair("spoken", v.spoken, "written", v.written);
        return true;
    }
    bool operator()(const SyncValue::Snippet& v) const
    {
        pair("phrase", v.phrase, "text", v.text);
        return true;
    }
    bool operator()(const SyncValue::WritingPreferences& v) const
    {
        single("style", rawValue(v.style));
        return true;
    }
    bool operator()(const SyncValue::Dictation& v) const
    {
        out.beginObject();
        out.key("text");
        out.string(v.text);
        // An absent original text leaves the key out rather than writing null.
        if (v.originalText) {
            out.key("originalText");
            out.string(*v.originalText);
        }
        out.key("createdAt");
        out.real(v.createdAt);
        out.endObject();
        return true;
    }
    bool operator()(const SyncValue::LearnedSpelling& v) const
    {
        single("written", v.written);
        return true;
    }
    // writeValue sends emoji values through their tree before it visits, so this overload is here
    // because std::visit needs one for every alternative.
    bool operator()(const SyncValue::Emoji&) const { return false; }

    void single(std::string_view key, const QString& text) const
    {
        out.beginObject();
        out.key(key);
        out.string(text);
        out.endObject();
    }

    void pair(std::string_view firstKey, const QString& first, std::string_view secondKey, const QString& second) const
    {
        out.beginObject();
        out.key(firstKey);
        out.string(first);
        out.key(secondKey);
        out.string(second);
        out.endObject();
    }
};

void writeValue(JsonStreamWriter& out, const SyncValue& value)
{
    // The tree stands for the whole value, not just its body, so this case must return before the
    // object below is opened.
    if (std::holds_alternative<SyncValue::Emoji>(value.payload())) {
        out.tree(value.toJson());
        return;
    }
    // The outer object has a single key, the kind's raw value, with the payload's own object under
    // it.
    out.beginObject();
    out.key(utf8RawValue(value.kind()));
    std::visit(BodyWriter { out }, value.payload());
    out.endObject();
}

// {"<name>":{"_0":value}} with the case's further members after it.
template <class More> void writeValueCase(JsonStreamWriter& out, std::string_view name, const SyncValue& value, More&& more)
{
    out.beginObject();
    out.key(name);
    out.beginObject();
    out.key("_0");
    writeValue(out, value);
    // This runs while the case's object is still open, so what it writes lands beside "_0", as the
    // time of a deletion does.
    more();
    out.endObject();
    out.endObject();
}

// A case that carries nothing still gets an object under its name, as in {"purged":{}}, so every
// case has the same outer shape.
void writeEmptyCase(JsonStreamWriter& out, std::string_view name)
{
    out.beginObject();
    out.key(name);
    out.beginObject();
    out.endObject();
    out.endObject();
}

// Expects an object to be open, because it writes a bare key and its value.
void uuidMember(JsonStreamWriter& out, std::string_view key, const QUuid& id)
{
    out.key(key);
    out.uuid(id);
}

// The record's or mutation's kind, then its revision under `revisionKey`.
void kindAndRevision(JsonStreamWriter& out, SyncValue::Kind kind, std::string_view revisionKey, qint64 revision)
{
    out.key("kind");
    out.string(utf8RawValue(kind));
    out.key(revisionKey);
    out.integer(revision);
}

void writeRecord(JsonStreamWriter& out, const SyncRecord& record)
{
    out.beginObject();
    uuidMember(out, "id", record.id);
    kindAndRevision(out, record.kind, "revision", record.revision);
    out.key("state");
    if (const auto* active = std::get_if<SyncRecord::Active>(&record.state)) {
        writeValueCase(out, "active", active->value, [] { });
    } else if (const auto* deleted = std::get_if<SyncRecord::Deleted>(&record.state)) {
        writeValueCase(out, "deleted", deleted->value, [&] {
            out.key("at");
            out.real(deleted->at);
        });
    } else {
        // The remaining state is purged: the record keeps its id, kind and revision but no value.
        writeEmptyCase(out, "purged");
    }
    out.endObject();
}

void writeMutation(JsonStreamWriter& out, const SyncMutation& mutation)
{
    out.beginObject();
    uuidMember(out, "id", mutation.id);
    uuidMember(out, "accountID", mutation.accountID);
    uuidMember(out, "recordID", mutation.recordID);
    kindAndRevision(out, mutation.kind, "baseRevision", mutation.baseRevision);
    out.key("action");
    if (const SyncValue* put = mutation.putValue())
        writeValueCase(out, "put", *put, [] { });
    else
        writeEmptyCase(out, std::holds_alternative<SyncMutation::Delete>(mutation.action) ? "delete" : "restore");
    // The expected value stands beside the action, not inside it: a staged delete gives
    // "action":{"delete":{}} followed by "expectedValue".
    if (mutation.expectedValue) {
        out.key("expectedValue");
        writeValue(out, *mutation.expectedValue);
    }
    out.endObject();
}

void writeReplica(JsonStreamWriter& out, const SyncReplica& replica)
{
    // Pending and conflicting changes have the same form in the file; only the key they stand
    // under tells them apart.
    const auto mutation = [&](const SyncMutation& m) { writeMutation(out, m); };
    out.beginObject();
    uuidMember(out, "accountID", replica.accountID);
    out.key("records");
    writeUuidMap(out, replica.records, [&](const SyncRecord& record) { writeRecord(out, record); });
    out.key("pending");
    writeUuidMap(out, replica.pending, mutation);
    out.key("conflicts");
    writeUuidMap(out, replica.conflicts, mutation);
    out.key("cursors");
    // The cursors use the same flat form with scope names as keys, so a library cursor of 12 gives
    // ["library",12].
    writeAlternating(
        out, replica.cursors, [&](SyncScope scope) { out.string(utf8RawValue(scope)); },
        [&](qint64 cursor) { out.integer(cursor); });
    out.endObject();
}

} // namespace

void writeState(JsonStreamWriter& out, const SyncDeviceState& state)
{
    // Adoptions and privacy deletions share this step: each item builds its own small tree, which
    // is then written to the stream.
    const auto tree = [&](const auto& item) { out.tree(item.toJson()); };
    out.beginObject();
    out.key("replica");
    writeReplica(out, state.replica);
    out.key("history");
    out.beginObject();
    out.key("enrolled");
    out.beginArray();
    for (const QUuid& id : state.history.enrolled)
        out.uuid(id);
    out.endArray();
    out.endObject();
    out.key("enabledScopes");
    // Scopes are a plain list of names with no values between them, unlike the cursors; a scope
    // that is off is simply missing.
    out.beginArray();
    for (SyncScope scope : state.enabledScopes)
        out.string(utf8RawValue(scope));
    out.endArray();
    uuidMember(out, "consentID", state.consentID);
    out.key("remoteAdoptions");
    writeUuidMap(out, state.remoteAdoptions, tree);
    out.key("privacyDeletions");
    writeUuidMap(out, state.privacyDeletions, tree);
    out.endObject();
}

} // namespace cantomelle::sync
