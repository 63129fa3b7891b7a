#pragma once

#include "store/SavedNote.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// The unsaved note being recorded or reviewed, as found in the recovery file.
struct NoteDraft {
    SavedNote note;
    // The note was captured with both sides, so its transcript mixes in an application's audio.
    bool includesMeetingAudio = false;

    bool operator==(const NoteDraft&) const = default;
};

// The one recovery file of the note session, beside the library file. Reports and never
// repairs: a file it cannot read is left as it is. Blocking; the session runs it on a worker.
class NoteDraftStore {
public:
    static constexpr qint64 maxBytes = 4'000'000;

    explicit NoteDraftStore(QString file) : m_file(std::move(file)) {}

    const QString& file() const { return m_file; }

    // Nothing when there is no file. Throws LibraryFailure (unavailable) for a size of 0 or over
    // the limit, FileFailure for a read, JsonDecodingError for a draft that does not decode.
    std::optional<NoteDraft> load() const;
    // The file's bytes; throws LibraryFailure (unavailable) when they exceed the limit.
    static QByteArray encode(const SavedNote& note, bool includesMeetingAudio);
    // Replaces the file atomically (0600, missing folders made 0700); throws FileFailure.
    void write(const QByteArray& bytes) const;
    void save(const SavedNote& note, bool includesMeetingAudio) const { write(encode(note, includesMeetingAudio)); }
    // A missing file is no error; throws FileFailure.
    void remove() const;

private:
    QString m_file;
};

} // namespace cantomelle
