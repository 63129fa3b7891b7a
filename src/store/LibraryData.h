#pragma once

#include "runtime/JsonValue.h"
#include "runtime/JsonWriter.h"
#include "runtime/SharedList.h"
#include "store/CaptureResult.h"
#include "store/HistorySyncLink.h"
#include "store/LibrarySyncLink.h"
#include "store/PrivateStorage.h"
#include "store/SavedNote.h"
#include "store/Snippet.h"
#include "store/WordEntry.h"

#include <QString>
#include <QUuid>

#include <map>
#include <vector>

namespace cantomelle {

// The whole content of the library file. The two link maps are sync bookkeeping: written
// and read only with the private-storage flag, so no backup or export ever holds them.
struct LibraryData {
    // Newest first.
    SharedList<CaptureResult> history;
    std::vector<WordEntry> words;
    std::vector<Snippet> snippets;
    QString scratchpad;
    // In storing order: a new note goes to the end.
    std::vector<SavedNote> notes;
    // Per word identifier, the time of its preferred-word claim; kept as it is.
    std::map<QUuid, double> preferredWordClaims;
    std::map<QUuid, LibrarySyncLink> localSyncLinks;
    std::map<QUuid, HistorySyncLink> localHistorySyncLinks;
    // In memory only: learned spellings carried through the sync hand-off to their own
    // side file. Never written, so always empty after a read.
    std::vector<WordEntry> syncLearnedSpellings;

    // Stores the note with its title trimmed and `now` as its update time: in the place of
    // a note with the same id (keeping that one's creation time), else at the end.
    // Throws LibraryFailure (emptyNote) for a blank note and changes nothing.
    void saveNote(const SavedNote& note, double now);

    // The maps keyed by UUID are JSON objects whose member names are the identifiers.
    Json toJson(PrivateStorage flag) const;
    // The same document as compact JSON, written record by record so that a large history
    // never stands as one tree in memory. Fails for a number that is not finite.
    Result<QByteArray, JsonWriteError> encode(PrivateStorage flag) const;
    // One bad element fails the whole document; throws JsonDecodingError.
    static LibraryData fromJson(const JsonValue& value, PrivateStorage flag);

    // All nine fields, the in-memory learned spellings and both link maps included.
    bool operator==(const LibraryData& other) const;

    // Takes back a replacement of this value by `replaced`: every field that still holds
    // what `replaced` held gets `earlier`'s again, and a field changed since keeps its change.
    void restoreUnchanged(const LibraryData& replaced, LibraryData earlier);

private:
    Json membersAfterHistory(PrivateStorage flag) const;
};

} // namespace cantomelle
