#pragma once

#include <QString>

#include <optional>

namespace cantomelle::RecordingPanelTexts {

// The capsule's short label for a status sentence.
QString compactStatus(const QString& state);
// "word saved" or "word already saved" for the saved-word states, else nothing.
std::optional<QString> savedWordChip(const QString& state, const QString& word);
QString savedWordSentence(const QString& state, const QString& word);
QString quotedSavedWordSentence(const QString& state, const QString& word);

} // namespace cantomelle::RecordingPanelTexts
