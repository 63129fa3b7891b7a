#pragma once

namespace cantomelle {

// A stretch of a recording's time line, in seconds: where it starts and how long it lasts.
struct NoteTimeRange {
    double start = 0;
    double duration = 0;

    double end() const { return start + duration; }
    bool operator==(const NoteTimeRange&) const = default;
};

} // namespace cantomelle
