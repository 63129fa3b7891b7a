#pragma once

#include <QByteArray>
#include <QStringView>

#include <cstdint>
#include <string_view>

namespace cantomelle::jsonText {

// The pieces of JSON text both writers share, so that a tree and a stream give the same bytes.
void appendString(QByteArray& out, std::string_view utf8, bool escapeSlashes);
// The same for the UTF-8 of `text`, without making it first.
void appendString(QByteArray& out, QStringView text, bool escapeSlashes);
void appendInteger(QByteArray& out, std::int64_t n);
void appendInteger(QByteArray& out, std::uint64_t n);
// False, with nothing appended, for a number that is not finite.
bool appendReal(QByteArray& out, double d);

} // namespace cantomelle::jsonText
