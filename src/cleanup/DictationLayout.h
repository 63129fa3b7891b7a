#pragma once

#include "runtime/Regex.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace cantomelle {

// The first match of the pattern in the whole text: index 0 the whole match, then each
// group, the empty string for a group that took no part; nothing without a match.
std::optional<QStringList> firstMatchCaptures(const Regex& pattern, const QString& text);

// Greeting line, body paragraphs and closing block of an e-mail spoken as one line.
QString layOutEmail(const QString& text);

// In an e-mail that already has line breaks, "Hi team." before a blank line becomes "Hi team,".
QString commaAfterGreetingLine(const QString& text);

// Breaks a paragraph before each cue phrase that follows a sentence end.
QString breakParagraphCues(const QString& text);

} // namespace cantomelle
