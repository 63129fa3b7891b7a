#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace cantomelle {

// The text's lines joined by single spaces, trimmed of white space and line breaks, cut to
// its first 60 user-perceived characters, then trimmed of spaces and tabs.
QString oneLinePreview(const QString& text);

// Lines split at line feed, vertical tab, form feed, carriage return (a CR LF pair is one
// break), U+0085, U+2028 and U+2029; empty lines are kept.
std::vector<QString> linesOf(const QString& text);

// Trims space separators and tabs only; line breaks stay.
QString trimmedSpacesAndTabs(const QString& text);

} // namespace cantomelle
