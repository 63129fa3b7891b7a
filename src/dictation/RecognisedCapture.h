#pragma once

#include "store/CaptureResult.h"

#include <optional>

namespace cantomelle {

// A dictation as recognised, before any cleanup: its text is its original text, and the
// state says why it stands so (pending, incomplete, storage unavailable).
CaptureResult recognisedCapture(const QUuid& id, const QString& text, double createdAt, const QString& state,
    const QString& locale, std::optional<double> recordingSeconds);

} // namespace cantomelle
