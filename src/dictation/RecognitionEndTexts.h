#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// What the recorder shows when recognition ended without a usable result and without audio
// for the backup: the status line and the panel's short two-line notice.
struct RecognitionEndTexts {
    QString state;
    std::optional<QString> speechFailure;

    bool operator==(const RecognitionEndTexts&) const = default;
};

// `partialKept`: the partial text was kept for recovery. `noSpeech`: the older engine heard
// nothing. `truncated`: the backup audio reached its byte cap.
RecognitionEndTexts recognitionEndTexts(bool partialKept, bool noSpeech, bool truncated);

} // namespace cantomelle
