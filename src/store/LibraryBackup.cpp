/*
 * Writes, reads, checks and merges library backups. Encoding validates first, then joins a small
 * head object, the library's bytes and the archive records one by one, so that no single JSON tree
 * holds them all. Decoding does not call validate, so a caller that relies on the format's rules
 * has to run it on the result. Merging starts from the current library and only adds to it: where
 * an id or a key is already known, the current entry wins.
 */
#include "store/LibraryBackup.h"

#include "store/ListDecodingOnAllCores.h"
#include "store/StoreCoding.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

[[noreturn]] void invalid()
{
    throw LibraryStoreError(LibraryError::invalidBackup);
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

template <class Dictations> void validateDictations(const Dictations& dictations)
{
    for (const CaptureResult& capture : dictations) {
        if (!std::isfinite(capture.createdAt))
            invalid();
        // A missing length passes. A present one must be above 0 and at most a full day: 86400 is
        // accepted, 0 and 86401 are refused.
        if (const auto seconds = capture.recordingSeconds;
            seconds && !(std::isfinite(*seconds) && *seconds > 0 && *seconds <= LibraryBackup::maxRecordingSeconds))
            invalid();
    }
}

// The key a word or snippet is known by: its spoken form trimmed and lower-cased.
QString entryKey(const QString& spoken)
{
    return spoken.trimmed().toLower();
}

// An incoming entry is skipped when either its id or its key is known. Both sets grow with each
// entry taken over, so repeats inside the incoming list are dropped too: of "Foo" and "foo " with
// different ids, only the first is added.
template <class Entry, class Key>
void appendNewEntries(std::vector<Entry>& current, const std::vector<Entry>& incoming, Key&& key)
{
    std::set<QUuid> ids;
    std::set<QString> keys;
    for (const Entry& entry : current) {
        ids.insert(entry.id);
        keys.insert(entryKey(key(entry)));
    }
    for (const Entry& entry : incoming) {
        if (ids.contains(entry.id) || keys.contains(entryKey(key(entry))))
            continue;
        ids.insert(entry.id);
        keys.insert(entryKey(key(entry)));
        current.push_back(entry);
    }
}

QByteArray writeOrThrow(const Json& value)
{
    return encodeStoreJson(value);
}

} // namespace

void LibraryBackup::validate() const
{
    if (format != formatName || (version != 1 && version != 2) || !std::isfinite(exportedAt))
        invalid();
    if (library.history.size() > maxDictations || importedHistory.size() > maxDictations
        || library.words.size() > maxEntries || library.snippets.size() > maxEntries
        || library.notes.size() > maxEntries)
        invalid();
    // Notes are accepted from version 2 on; a version 1 document must have none.
    if (version == 1 && !library.notes.empty())
        invalid();
    std::set<QUuid> noteIDs;
    for (const SavedNote& note : library.notes) {
        if (!noteIDs.insert(note.id).second || note.isBlank() || !std::isfinite(note.createdAt)
            || !std::isfinite(note.updatedAt))
            invalid();
    }
    validateDictations(library.history);
    validateDictations(importedHistory);
    for (const WordEntry& word : library.words) {
        if (blank(word.spoken) || blank(word.written))
            invalid();
    }
    for (const Snippet& snippet : library.snippets) {
        if (blank(snippet.phrase) || blank(snippet.text))
            invalid();
    }
}

QByteArray LibraryBackup::encoded() const
{
    validate();
    Json head = Json::object();
    head["format"] = format.toStdString();
    head["version"] = version;
    head["exportedAt"] = exportedAt;
    QByteArray out = writeOrThrow(head);
    // Dropping the closing brace reopens the head object, so the library and the archive can
    // follow as raw members. The "]}" at the end closes the array and this object.
    out.chop(1);
    out.append(",\"library\":");
    auto libraryBytes = library.encode(PrivateStorage::off);
    if (!libraryBytes)
        throw LibraryStoreError(LibraryCodingError { libraryBytes.error().message });
    out.append(libraryBytes.value());
    // These bytes are already in `out`; clearing them here keeps the library from standing twice
    // in memory while the records are appended.
    libraryBytes.value().clear();
    out.append(",\"importedHistory\":[");
    for (std::size_t i = 0; i < importedHistory.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append(writeOrThrow(importedHistory[i].toJson(PrivateStorage::off)));
        // Tested after each record, so an oversized archive stops early. The test after the loop
        // also covers an empty archive and the closing bytes.
        if (out.size() > maxBytes)
            throw LibraryStoreError(LibraryError::backupTooLarge);
    }
    out.append("]}");
    if (out.size() > maxBytes)
        throw LibraryStoreError(LibraryError::backupTooLarge);
    return out;
}

LibraryBackup LibraryBackup::decode(QByteArray bytes)
{
    const JsonDocument document = parseStoreJson(std::move(bytes), maxDictations);
    return decode(document.root());
}

LibraryBackup LibraryBackup::decode(const JsonValue& root)
{
    return decodeStoreValue(root, [](const JsonValue& root) {
        JsonObjectReader r(root);
        LibraryBackup backup;
        backup.format = r.string("format");
        backup.version = r.integer("version");
        backup.exportedAt = r.date("exportedAt");
        backup.library = r.decode("library", [](const JsonValue& v) { return LibraryData::fromJson(v, PrivateStorage::off); });
        backup.importedHistory = decodeListOnAllCores<CaptureResult>(r.array("importedHistory"),
            QStringLiteral("importedHistory"), [](const JsonValue& v) { return CaptureResult::fromJson(v, PrivateStorage::off); });
        return backup;
    });
}

// Reads only the backup's library part; its importedHistory is not merged here.
LibraryData LibraryBackup::merge(LibraryData current, const std::set<QUuid>& presentIDs, const LibraryBackup& backup)
{
    std::set<QUuid> present = presentIDs;
    for (const CaptureResult& capture : current.history)
        present.insert(capture.id);
    for (const CaptureResult& capture : backup.library.history) {
        // The set holds the caller's ids and those of the history, and gains each one added, so an
        // id repeated within the backup is taken once.
        if (present.insert(capture.id).second)
            current.history.push_back(capture);
    }
    // Restores newest first after the appending. Being stable, the sort leaves a current dictation
    // before an added one of the same time. The comparison needs times that are not NaN, which
    // validate refuses in a backup.
    current.history.stableSort([](const CaptureResult& a, const CaptureResult& b) { return a.createdAt > b.createdAt; });

    appendNewEntries(current.words, backup.library.words, [](const WordEntry& word) { return word.spoken; });
    appendNewEntries(current.snippets, backup.library.snippets, [](const Snippet& snippet) { return snippet.phrase; });

    std::set<QUuid> noteIDs;
    for (const SavedNote& note : current.notes)
        noteIDs.insert(note.id);
    for (const SavedNote& note : backup.library.notes) {
        if (noteIDs.insert(note.id).second)
            current.notes.push_back(note);
    }
    // Only an empty scratchpad is replaced; one holding a single space counts as content and
    // stays.
    if (current.scratchpad.isEmpty())
        current.scratchpad = backup.library.scratchpad;
    return current;
}

} // namespace cantomelle
