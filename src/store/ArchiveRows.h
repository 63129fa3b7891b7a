#pragma once

#include "store/CaptureResult.h"

#include <QByteArray>

namespace SQLite {
class Statement;
}

namespace cantomelle {

// A capture with nothing beyond id, text and time is stored without a payload.
bool isPlainCapture(const CaptureResult& capture);

// The capture's public JSON (never its sync origin); throws JsonEncodingError.
QByteArray encodedPayload(const CaptureResult& capture);

// The capture of a row of (id, text, created, payload). A bad id or time, a payload of
// the wrong type or one that disagrees with the row's columns is ArchiveFailure
// (database); a payload that does not decode throws the decoder's JsonDecodingError.
CaptureResult decodeRow(SQLite::Statement& row);

} // namespace cantomelle
