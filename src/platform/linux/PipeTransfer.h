#pragma once

#include "runtime/FileDescriptor.h"

#include <QByteArray>

#include <optional>

namespace cantomelle {

// Blocking transfers through a pipe another process holds the other end of, each bounded by
// `timeoutSeconds` in all: for a worker thread.

// Everything until the end of file; nothing on an error, past `byteLimit` or when time ran out.
std::optional<QByteArray> readPipe(const FileDescriptor& pipe, double timeoutSeconds, qint64 byteLimit);
// Writes all of `bytes`; false when the reader went away or time ran out.
bool writePipe(const FileDescriptor& pipe, const QByteArray& bytes, double timeoutSeconds);

} // namespace cantomelle
