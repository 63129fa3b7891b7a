#pragma once

#include "runtime/AtomicFile.h"
#include "runtime/FileDescriptor.h"
#include "runtime/FileStamp.h"
#include "runtime/Result.h"
#include "store/LibraryEncoder.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace cantomelle {

// The library file and the files the store keeps beside it, and how the store reads and
// writes them. Each side file is the library file's full name with one extension appended.
class LibraryFiles {
public:
    // Size limits of the reads. The library and the records beside it have none of their own;
    // these only keep an absurd file from being read into memory.
    static constexpr qint64 maxLibraryBytes = qint64(1) << 30;
    static constexpr qint64 maxRecordBytes = qint64(64) << 20;
    static constexpr qint64 maxSpeechPriorityBytes = 1'000'000;
    static constexpr qint64 maxLearnedSpellingsBytes = 262'144;

    explicit LibraryFiles(QString library);

    // "mac-library.json" in the folder "Cantomelle" under the user's data location.
    static QString defaultLibraryPath();

    const QString& library() const { return m_library; }
    QString folder() const;
    QString pending() const { return sideFile("pending"); }
    QString restorePending() const { return sideFile("restore-pending"); }
    QString speechPriority() const { return sideFile("speech-priority"); }
    QString historyPrivacy() const { return sideFile("history-privacy"); }
    QString learnedSpellings() const { return sideFile("learned-spellings"); }
    // The unsaved note being recorded or reviewed.
    QString recordedNote() const { return sideFile("recorded-note"); }
    // The audio of a dictation stopped before any words came.
    QString stoppedDictation() const { return sideFile("stopped-dictation"); }
    QString archive() const;

    // False only when the file system says there is nothing at `path`; a path that cannot be
    // checked counts as present, so that its read fails and nothing replaces it.
    static bool exists(const QString& path);
    // Removing a file that is already gone succeeds.
    static Result<void, FileError> remove(const QString& path);
    // Throw LibraryStoreError with the file error. A write creates missing folders (0700) and
    // replaces the file (0600) atomically.
    static QByteArray read(const QString& path, qint64 maxBytes, FileStamp* stamp = nullptr);
    static void write(const QString& path, const QByteArray& bytes);
    static void write(const QString& path, std::span<const QByteArrayView> pieces);
    // Writes the library, its copied pieces taken from `source`, which is closed before the
    // rename so that the replaced file is let go in the background. Answers the new file's stamp.
    static FileStamp write(const QString& path, const EncodedLibrary& library, FileDescriptor source);

    // The file open for reading while it is still the version `stamp` tells; not open when it
    // was replaced, changed or cannot be opened.
    static FileDescriptor openUnchanged(const QString& path, const FileStamp& stamp);

    // Deletes the temporary copies that writes cut short left beside the store's own files
    // (".<file name>.XXXXXX", which may hold a whole library): regular files of this user
    // only, never through a link. Run only while none of the store's writes is under way.
    Result<void, FileError> removeWriteLeftovers() const;
    // The newest temporary copy of the checkpoint that a write cut short left, when it is newer
    // than the library file: a kill while the checkpoint was flushed leaves it whole.
    std::optional<QString> newestCheckpointLeftover() const;
    // Puts a leftover copy in the checkpoint's place.
    Result<void, FileError> adoptAsCheckpoint(const QString& leftover) const;

private:
    QString sideFile(const char* extension) const;
    bool isWriteLeftover(const QString& name) const;
    // Of the temporary copies of `file`, the regular files of this user, never through a link.
    QStringList writeLeftoversOf(const QString& file) const;

    QString m_library;
};

} // namespace cantomelle
