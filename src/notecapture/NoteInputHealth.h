#pragma once

#include "notecapture/NoteSource.h"
#include "runtime/Clock.h"

#include <map>
#include <mutex>
#include <optional>

namespace cantomelle {

// When each source of a live capture last delivered a buffer its relay accepted: stamped on
// the audio threads, read on the main thread.
class NoteInputHealth {
public:
    void mark(NoteSource source);
    // Seconds since the source's last good buffer; nothing when it never delivered one.
    std::optional<double> age(NoteSource source) const;

private:
    mutable std::mutex m_lock;
    std::map<NoteSource, Seconds> m_last;
};

} // namespace cantomelle
