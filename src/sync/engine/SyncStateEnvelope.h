#pragma once

#include "sync/engine/SyncDeviceState.h"

#include <QByteArray>

namespace cantomelle::SyncStateEnvelope {

// The generation every write stores; files of 1 to 6 are still read.
constexpr qint64 currentSchema = 7;

// The file's bytes for `state`, slashes unescaped. Does not validate. `expectedBytes`, the
// size of an earlier encoding, spares the buffer's growing.
QByteArray encode(const SyncDeviceState& state, qsizetype expectedBytes = 0);

// Refuses a schema outside 1...7, or content newer than the file's schema, with
// corruptSnapshot; a broken shape with the JSON decoder's own error.
SyncDeviceState decode(const JsonValue& envelope);

} // namespace cantomelle::SyncStateEnvelope
