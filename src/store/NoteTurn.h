#pragma once

#include "runtime/JsonValue.h"

#include <QString>

#include <optional>

namespace cantomelle {

// One stretch of a note's transcript from one source; times are seconds on the recording's
// time line.
struct NoteTurn {
    // "microphone" or "meetingApp" (another application's audio).
    QString source;
    double start = 0;
    double end = 0;
    QString text;
    std::optional<QString> speaker;

    // The speaker's name as stored when it has more than spaces and tabs, else the
    // source's name.
    QString speakerLabel() const;

    Json toJson() const;
    // Throws JsonDecodingError.
    static NoteTurn fromJson(const JsonValue& value);

    bool operator==(const NoteTurn& other) const;
};

} // namespace cantomelle
