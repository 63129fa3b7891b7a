#pragma once

#include <QString>

namespace cantomelle {

// One note as the notes function sees it; every member is sent, empty or not.
struct NotesAINotePayload {
    // "n1", "n2", …: the handle an answer's sources name.
    QString key;
    QString title;
    QString thoughts;
    QString transcript;
    QString summary;

    bool operator==(const NotesAINotePayload&) const = default;
};

} // namespace cantomelle
