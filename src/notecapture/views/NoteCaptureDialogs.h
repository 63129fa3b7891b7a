#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace cantomelle {

// The open panel of "Import recording…": one audio or video file, never a folder; nothing
// when the person cancels. Modal.
std::optional<QString> chooseRecordingToImport(QWidget* parent);

// "Discard this recorded transcript?": true when the person chose "Discard transcript". Modal.
bool confirmTranscriptDiscard(QWidget* parent);

} // namespace cantomelle
