/*
 * Moves the one recovery draft between a SavedNote with its audio flag and a JSON file. encode
 * checks the size before write touches the disk, so an oversized draft leaves the previous file in
 * place. load applies the same limit, and reports a missing file apart from an unreadable one.
 */
#include "notecapture/NoteDraftStore.h"

#include "runtime/AtomicFile.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "store/LibraryError.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

std::optional<NoteDraft> NoteDraftStore::load() const
{
    struct stat st { };
    if (::stat(QFile::encodeName(m_file).constData(), &st) != 0) {
        // Having no draft is a normal state; other stat failures, such as a folder that can't be
        // searched, are thrown.
        if (errno == ENOENT)
            return std::nullopt;
        throw FileFailure(FileError { FileError::Kind::readFailed, m_file, errno });
    }
    if (st.st_size <= 0 || st.st_size > maxBytes)
        throw LibraryFailure(LibraryError::unavailable);
    // The limit is passed again because the file can change between the stat and this read.
    auto bytes = readFileBounded(m_file, maxBytes);
    if (!bytes)
        throw FileFailure(bytes.error());
    auto document = JsonDocument::parse(std::move(bytes).value());
    if (!document)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(), document.error().message);
    const JsonObjectReader reader(document->root());
    NoteDraft draft;
    draft.note = reader.decode("note", [](const JsonValue& value) { return SavedNote::fromJson(value); });
    draft.includesMeetingAudio = reader.boolean("includesMeetingAudio");
    return draft;
}

QByteArray NoteDraftStore::encode(const SavedNote& note, bool includesMeetingAudio)
{
    const Json draft = { { "note", note.toJson() }, { "includesMeetingAudio", includesMeetingAudio } };
    QByteArray bytes = JsonWriter::writeOrThrow(draft);
    // Exactly 4,000,000 bytes still passes, as it does in load.
    if (bytes.size() > maxBytes)
        throw LibraryFailure(LibraryError::unavailable);
    return bytes;
}

void NoteDraftStore::write(const QByteArray& bytes) const
{
    if (auto written = writeFileAtomically(m_file, bytes, { .fileMode = 0600, .folderMode = 0700 }); !written)
        throw FileFailure(written.error());
}

void NoteDraftStore::remove() const
{
    if (::unlink(QFile::encodeName(m_file).constData()) != 0 && errno != ENOENT)
        throw FileFailure(FileError { FileError::Kind::writeFailed, m_file, errno });
}

} // namespace cantomelle
