/*
 * Picks the notes that hold the typed query and orders them newest first. The result points into
 * the caller's vector, so it must not outlive that vector or a change that moves its elements.
 */
#include "notes/NotesFilter.h"

#include "notes/NoteSearchIndex.h"

#include <algorithm>

namespace cantomelle {

void sortNewestFirst(std::vector<const SavedNote*>& notes)
{
    std::stable_sort(notes.begin(), notes.end(),
        [](const SavedNote* left, const SavedNote* right) { return left->updatedAt > right->updatedAt; });
}

std::vector<const SavedNote*> filteredNotes(const std::vector<SavedNote>& notes, const QString& query,
                                            NoteSearchIndex& index)
{
    std::vector<const SavedNote*> kept;
    kept.reserve(notes.size());
    // Only a truly empty query skips the search; one of spaces is searched as typed.
    if (query.isEmpty()) {
        for (const SavedNote& note : notes)
            kept.push_back(&note);
    } else {
        // The query is folded once here, the same way as the note fields it is compared with.
        const QStringMatcher matcher(index.fold(query));
        for (const SavedNote& note : notes) {
            if (index.matches(note, matcher))
                kept.push_back(&note);
        }
        // Only searching fills the index, so only this branch needs to prune it.
        index.keepOnly(notes);
    }
    sortNewestFirst(kept);
    return kept;
}

} // namespace cantomelle
