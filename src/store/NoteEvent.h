#pragma once

#include "runtime/JsonValue.h"

#include <QString>

#include <vector>

namespace cantomelle {

// The calendar meeting a note was started from.
struct NoteEvent {
    QString title;
    double start = 0;
    // The invited people's names.
    std::vector<QString> guests;

    Json toJson() const;
    // Throws JsonDecodingError.
    static NoteEvent fromJson(const JsonValue& value);

    bool operator==(const NoteEvent& other) const;
};

} // namespace cantomelle
