#pragma once

#include <QString>

namespace cantomelle {

// The text of a Wispr Flow note's stored content: HTML markup becomes plain lines;
// structured content (JSON) gives nothing; anything else stays as it is, trimmed.
QString strippedNoteMarkup(const QString& content);

} // namespace cantomelle
