#pragma once

#include "cleanup/WritingSurface.h"
#include "cleanup/WritingTone.h"

#include <QString>

namespace cantomelle {

// What kind of field a dictation goes to; kept by the recorder, never encoded.
struct RecordingWritingContext {
    WritingSurface surface = WritingSurface::plain;
    WritingTone tone = WritingTone::preserve;
    // The destination takes a multi-paragraph layout although its surface is plain.
    bool allowsProseLayout = false;

    bool operator==(const RecordingWritingContext&) const = default;

    // The prose layout of the finished English text for this destination; never fails.
    // `locale` is the dictation's BCP 47 identifier. The tone plays no part in the layout.
    QString applyLayout(const QString& text, const QString& locale) const;
};

} // namespace cantomelle
