#pragma once

#include "notes/ai/NotesAINotePayload.h"
#include "store/SavedNote.h"

#include <QString>

#include <vector>

namespace cantomelle {

// Turns notes into what a notes question sends, within byte limits (UTF-8, cut between
// characters only), noting which notes had to be cut. Pure functions over their arguments, so
// a pick can run on a worker over a copy of the notes.
namespace NotesAIPicker {

struct Pick {
    SavedNote note;
    NotesAINotePayload payload;
    // Fitting the payload into its share cut one of its texts.
    bool shortened = false;
};

inline constexpr qsizetype titleCap = 300;
inline constexpr qsizetype summaryCap = 8'000;
inline constexpr qsizetype noteShareCap = 8'000;
inline constexpr qsizetype singleNoteBudget = 32'000;
inline constexpr qsizetype minimumShare = 400;
inline constexpr qsizetype libraryBudget = 32'000;
inline constexpr qsizetype libraryNoteLimit = 8;

// At most `limit` bytes, whole characters only.
QString clip(const QString& text, qsizetype limit);
// The summary and its next steps as lines, "- owner: step".
QString summaryText(const NoteSummary& summary);
NotesAINotePayload makePayload(const SavedNote& note, const QString& key);
// Spends the budget on title, summary, thoughts and transcript in that order.
NotesAINotePayload fitPayload(const NotesAINotePayload& payload, qsizetype budget);
// Bytes of the four texts; the key does not count.
qsizetype payloadSize(const NotesAINotePayload& payload);
// Folded words of at least three characters that are not stop words.
std::vector<QString> keywords(const QString& text);

// The one note, within the whole single-note budget; none for a blank note.
std::vector<Pick> pickNote(const SavedNote& note);
// The notes that best match the question's keywords, most recent first among equals.
std::vector<Pick> pickForQuestion(const QString& question, const std::vector<SavedNote>& notes,
    qsizetype budget = libraryBudget, qsizetype noteLimit = libraryNoteLimit);

} // namespace NotesAIPicker

} // namespace cantomelle
