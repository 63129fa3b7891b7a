#pragma once

#include "store/SavedNote.h"

#include <QUuid>

namespace cantomelle::test {

// A note with a new identifier, `title` and the update time `updatedAt`, and nothing else.
inline SavedNote titledNote(const char* title, double updatedAt = 0)
{
    SavedNote note;
    note.id = QUuid::createUuid();
    note.title = QString::fromUtf8(title);
    note.updatedAt = updatedAt;
    return note;
}

} // namespace cantomelle::test
