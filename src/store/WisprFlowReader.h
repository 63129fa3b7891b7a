#pragma once

#include "runtime/CancelToken.h"
#include "store/CaptureResult.h"
#include "store/SavedNote.h"
#include "store/Snippet.h"
#include "store/WordEntry.h"

#include <QString>

#include <stdexcept>
#include <vector>

namespace cantomelle {

// What one read of Wispr Flow's database found.
struct WisprFlowSnapshot {
    // Most used first.
    std::vector<WordEntry> words;
    std::vector<Snippet> snippets;
    // Newest first.
    std::vector<CaptureResult> history;
    // In the database's order.
    std::vector<SavedNote> notes;

    bool operator==(const WisprFlowSnapshot&) const = default;
};

// How a read failed; the screens that read give the sentences.
enum class WisprFlowFailure {
    missing,
    // Opening or reading failed, the file is beyond our bounds, or it is no such database.
    unreadable,
    // Another connection holds the database locked or busy for longer than the timeout.
    busy,
};

class WisprFlowReadFailure : public std::runtime_error {
public:
    explicit WisprFlowReadFailure(WisprFlowFailure failure);
    WisprFlowFailure failure() const { return m_failure; }

private:
    WisprFlowFailure m_failure;
};

// Reads Wispr Flow's SQLite database strictly read-only, inside one read transaction, as an
// untrusted file: without a journal or write-ahead log beside it the file is opened as
// immutable, so nothing is ever written beside it either. Blocking and stateless; run it
// off the main thread.
class WisprFlowReader {
public:
    struct Options {
        int busyTimeoutMilliseconds = 3000;
        // Cancelling stops the read in the middle of a statement (Cancelled is thrown).
        CancelToken token;
        // The creation time of a note without one.
        double now = 0;
    };

    // Bounds of our own: the file with its write-ahead log, and any one value.
    static constexpr qint64 maxFileBytes = qint64(1) << 30;
    static constexpr int maxValueBytes = 16 << 20;
    // And all the text one read takes in: a value the file stores is read at most twice, as
    // at most one and a half times its bytes (stored as UTF-16, read as UTF-8). More than
    // that came from text that the file stores once and many rows repeat (a column's default).
    static constexpr qint64 textBytesPerStoredByte = 4;
    static constexpr qint64 textBytesBeyondTheFile = 1 << 20;

    // Throws WisprFlowReadFailure or Cancelled. With `dictionaryOnly` only words and
    // snippets are read.
    static WisprFlowSnapshot read(const QString& path, bool dictionaryOnly, const Options& options);

    // The standard place of the database: "Wispr Flow/flow.sqlite" in the user's data folder.
    static QString standardLocation();
};

} // namespace cantomelle
