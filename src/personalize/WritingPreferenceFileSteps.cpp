/*
 * Reads, replaces and flushes the stored preference relative to an already open folder descriptor.
 * Each step that fails ends in a WritingPreferenceError whose code tells whether nothing was
 * changed, the content was unusable, or the change may not be durable. A replacement goes through
 * a temporary file that is synced, renamed over the data file and followed by a sync of the
 * folder, and that order must be kept.
 */
#include "personalize/WritingPreferenceStore.h"

#include "runtime/FileDescriptor.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/TemporaryName.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace cantomelle {

namespace {

constexpr const char* dataFileName = "writing.json";

[[noreturn]] void fail(WritingPreferenceFailure failure)
{
    throw WritingPreferenceError(failure);
}

// O_NONBLOCK: a FIFO planted under the name must not hang the open; it then fails the
// plain-file check.
FileDescriptor openDataFile(int folder)
{
    return FileDescriptor(::openat(folder, dataFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
}

bool syncRetryingInterrupts(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Both malformed JSON and well-formed JSON with wrong fields end as corrupt, so callers need not
// know about JsonDecodingError.
WritingPreferenceState decode(const QByteArray& bytes)
{
    const auto json = JsonDocument::parse(bytes);
    if (!json.ok())
        fail(WritingPreferenceFailure::corrupt);
    try {
        return WritingPreferenceState::fromJson(json->root());
    } catch (const JsonDecodingError&) {
        fail(WritingPreferenceFailure::corrupt);
    }
}

} // namespace

std::optional<WritingPreferenceState> WritingPreferenceStore::read(int folder)
{
    const FileDescriptor file = openDataFile(folder);
    if (!file.isOpen()) {
        // Only a missing file counts as "nothing stored yet". Other open errors, such as a
        // symbolic link refused by O_NOFOLLOW, must not look like an empty store.
        if (errno == ENOENT)
            return std::nullopt;
        fail(WritingPreferenceFailure::unavailable);
    }
    // The size is checked before the buffer is allocated, so an empty or oversized file is
    // rejected without being read.
    const std::optional<qint64> size = ownPlainFileSize(file.get());
    if (!size || *size < 1 || *size > maxFileBytes)
        fail(WritingPreferenceFailure::corrupt);
    QByteArray bytes(qsizetype(*size), Qt::Uninitialized);
    if (!readExactly(file.get(), bytes.data(), bytes.size()))
        fail(WritingPreferenceFailure::corrupt);
    return decode(bytes);
}

void WritingPreferenceStore::write(const WritingPreferenceState& state, int folder)
{
    // Encoded and measured before a file is created, so a state that cannot be stored leaves the
    // folder untouched.
    const auto encoded = JsonWriter::write(state.toJson());
    if (!encoded.ok() || encoded->size() > maxFileBytes)
        fail(WritingPreferenceFailure::corrupt);

    const QByteArray name = ".writing-" + uuidString(QUuid::createUuid()).toLatin1() + ".tmp";
    FileDescriptor file(::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen())
        fail(WritingPreferenceFailure::unavailable);
    TemporaryName temporary(folder, name);
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // pointing at incomplete content.
    if (!writeAllBytes(file.get(), *encoded) || ::fsync(file.get()) != 0)
        fail(WritingPreferenceFailure::unavailable);
    file.close();
    if (::renameat(folder, temporary.name(), folder, dataFileName) != 0)
        fail(WritingPreferenceFailure::unavailable);
    temporary.renamed();
    // The rename has already taken effect here and readers see the new state, so a failed folder
    // sync is reported as uncertain, not as unchanged.
    if (::fsync(folder) != 0)
        fail(WritingPreferenceFailure::commitUncertain);
}

// Makes the file already in place durable without rewriting it. Unlike in read(), a missing file
// is a failure here, because there is nothing to flush.
void WritingPreferenceStore::flushExisting(int folder)
{
    const FileDescriptor file = openDataFile(folder);
    if (!file.isOpen())
        fail(WritingPreferenceFailure::unavailable);
    if (!ownPlainFileSize(file.get()))
        fail(WritingPreferenceFailure::corrupt);
    if (!syncRetryingInterrupts(file.get()) || !syncRetryingInterrupts(folder))
        fail(WritingPreferenceFailure::commitUncertain);
}

} // namespace cantomelle
