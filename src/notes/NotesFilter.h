#pragma once

#include "store/SavedNote.h"

#include <vector>

namespace cantomelle {

class NoteSearchIndex;

// Later updates first; notes updated at the same moment keep their order.
void sortNewestFirst(std::vector<const SavedNote*>& notes);

// The notes the list shows for `query`, typed as it is: all of them for an empty query, else
// those whose title, body or thoughts holds it (never the transcript turns, the summary or
// the event), newest update first.
std::vector<const SavedNote*> filteredNotes(const std::vector<SavedNote>& notes, const QString& query,
                                            NoteSearchIndex& index);

} // namespace cantomelle
