/*
 * Turns the library into JSON and back, stores notes and takes back a replacement. The tree writer
 * and the byte writer share one helper for the members after the history, so both give them the
 * same names and order; the reader lists its members separately and has to be kept in step. Link
 * maps survive a round trip only when the private-storage flag is on for both writing and reading.
 * The in-memory learned spellings take part in comparison and taking back, but not in the JSON.
 */
#include "store/LibraryData.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"
#include "store/LibraryError.h"
#include "store/ListDecodingOnAllCores.h"

#include <algorithm>

namespace cantomelle {

namespace {

template <class T, class Encode> Json uuidMap(const std::map<QUuid, T>& map, Encode&& encode)
{
    // The map's keys are unique, so each member is appended: the object's own insert looks
    // every key up among those before it, which made a long history's links quadratic.
    Json out = Json::object();
    // The cast reaches the sequence container beneath the JSON object, which can be reserved and
    // appended to directly.
    auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    members.reserve(map.size());
    for (const auto& [id, value] : map)
        members.emplace_back(uuidString(id).toStdString(), encode(value));
    return out;
}

// A missing or null map reads as empty.
template <class T, class Decode>
std::map<QUuid, T> readUuidMap(const JsonObjectReader& r, std::string_view key, Decode&& decode)
{
    std::map<QUuid, T> out;
    const std::optional<JsonValue> object = r.optionalObject(key);
    if (!object)
        return out;
    const QString name = JsonObjectReader::keyName(key);
    for (const JsonMember& member : object->members()) {
        const QString memberName = QString::fromUtf8(member.name.data(), qsizetype(member.name.size()));
        const auto id = parseUuid(memberName);
        if (!id)
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, name, QStringLiteral("a key is not a UUID"));
        try {
            // Should two member names parse to the same UUID, the later value replaces the earlier
            // one.
            out.insert_or_assign(*id, decode(member.value));
        } catch (const JsonDecodingError& e) {
            // Rethrown nested under the map's key and the member's name, so the failure tells
            // which entry was bad.
            throw e.nestedIn(name + QLatin1Char('.') + memberName);
        }
    }
    return out;
}

double decodeDate(const JsonValue& value)
{
    // The error carries an empty key because the name is not known here; readUuidMap adds it.
    if (!value.isNumber())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected a number"));
    return value.number();
}

} // namespace

void LibraryData::saveNote(const SavedNote& note, double now)
{
    if (note.isBlank())
        throw LibraryFailure(LibraryError::emptyNote);
    SavedNote stored = note;
    stored.title = note.title.trimmed();
    stored.updatedAt = now;
    auto existing = std::find_if(notes.begin(), notes.end(), [&](const SavedNote& n) { return n.id == note.id; });
    if (existing == notes.end()) {
        notes.push_back(std::move(stored));
        return;
    }
    // The stored creation time is taken before the old note is overwritten: saving a note created
    // at 10 with a createdAt of 50 leaves 10.
    stored.createdAt = existing->createdAt;
    *existing = std::move(stored);
}

// Every member but the history, in writing order.
Json LibraryData::membersAfterHistory(PrivateStorage flag) const
{
    Json out = Json::object();
    out["words"] = jsonArray(words);
    out["snippets"] = jsonArray(snippets);
    out["scratchpad"] = scratchpad.toStdString();
    out["notes"] = jsonArray(notes);
    out["preferredWordClaims"] = uuidMap(preferredWordClaims, [](double date) { return Json(date); });
    if (flag == PrivateStorage::on) {
        out["localSyncLinks"] = uuidMap(localSyncLinks, [](const auto& link) { return link.toJson(); });
        out["localHistorySyncLinks"] = uuidMap(localHistorySyncLinks, [](const auto& link) { return link.toJson(); });
    }
    return out;
}

Json LibraryData::toJson(PrivateStorage flag) const
{
    Json out = Json::object();
    out["history"] = jsonArray(history, [flag](const CaptureResult& capture) { return capture.toJson(flag); });
    out.update(membersAfterHistory(flag));
    return out;
}

Result<QByteArray, JsonWriteError> LibraryData::encode(PrivateStorage flag) const
{
    // Encoding the small members first makes a value that cannot be written there fail the call
    // before the history is worked through.
    auto tail = JsonWriter::write(membersAfterHistory(flag));
    if (!tail)
        return failure(tail.error());

    QByteArray out = QByteArrayLiteral("{\"history\":[");
    for (std::size_t i = 0; i < history.size(); ++i) {
        auto capture = JsonWriter::write(history[i].toJson(flag));
        if (!capture)
            return failure(capture.error());
        if (i > 0)
            out.append(',');
        out.append(capture.value());
    }
    out.append(']');
    // The other members follow as the tree writes them, after its opening brace.
    if (tail.value().size() > 2)
        out.append(',');
    // The tail is a complete object such as {"words":[]}. Without its first byte it gives the
    // members and the closing brace that ends the whole document; for a bare {} only that brace
    // remains.
    out.append(tail.value().constData() + 1, tail.value().size() - 1);
    return out;
}

LibraryData LibraryData::fromJson(const JsonValue& value, PrivateStorage flag)
{
    JsonObjectReader r(value);
    LibraryData data;
    data.history = decodeSharedListOnAllCores<CaptureResult>(r.array("history"), QStringLiteral("history"),
        [flag](const JsonValue& v) { return CaptureResult::fromJson(v, flag); });
    data.words = r.list<WordEntry>("words", WordEntry::fromJson);
    data.snippets = r.list<Snippet>("snippets", Snippet::fromJson);
    data.scratchpad = r.string("scratchpad");
    // The list reader requires its key, so the test is what lets a document without notes be read,
    // with an empty list.
    if (r.has("notes"))
        data.notes = r.list<SavedNote>("notes", SavedNote::fromJson);
    data.preferredWordClaims = readUuidMap<double>(r, "preferredWordClaims", decodeDate);
    // With the flag off, link maps present in the document are left unread and the fields stay
    // empty.
    if (flag == PrivateStorage::on) {
        data.localSyncLinks = readUuidMap<LibrarySyncLink>(r, "localSyncLinks", LibrarySyncLink::fromJson);
        data.localHistorySyncLinks
            = readUuidMap<HistorySyncLink>(r, "localHistorySyncLinks", HistorySyncLink::fromJson);
    }
    return data;
}

bool LibraryData::operator==(const LibraryData& other) const
{
    return history == other.history && words == other.words && snippets == other.snippets
        && textEquals(scratchpad, other.scratchpad) && notes == other.notes
        && preferredWordClaims == other.preferredWordClaims && localSyncLinks == other.localSyncLinks
        && localHistorySyncLinks == other.localHistorySyncLinks && syncLearnedSpellings == other.syncLearnedSpellings;
}

// Each field is judged as a whole against what the replacement put there. If words went from A to
// B and are still B, they return to A; if they have since become C, they stay C. One dictation
// added since is enough to keep the entire current history.
void LibraryData::restoreUnchanged(const LibraryData& replaced, LibraryData earlier)
{
    const auto restore = [&](auto member) {
        if (this->*member == replaced.*member)
            this->*member = std::move(earlier.*member);
    };
    restore(&LibraryData::history);
    restore(&LibraryData::words);
    restore(&LibraryData::snippets);
    // Kept out of the lambda because the scratchpad is compared with textEquals, as in operator==,
    // and not with the string's own ==.
    if (textEquals(scratchpad, replaced.scratchpad))
        scratchpad = std::move(earlier.scratchpad);
    restore(&LibraryData::notes);
    restore(&LibraryData::preferredWordClaims);
    restore(&LibraryData::localSyncLinks);
    restore(&LibraryData::localHistorySyncLinks);
    restore(&LibraryData::syncLearnedSpellings);
}

} // namespace cantomelle
