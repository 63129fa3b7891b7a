#pragma once

#include "runtime/Clock.h"

#include <QString>
#include <QStringList>

namespace cantomelle {

// Runs a tool with its output sent to /dev/null and waits for it, killing it after `limit`.
// True only when it started and exited with status 0. Blocks its thread: call it on a worker.
bool runArchiveTool(const QString& executable, const QStringList& arguments, Seconds limit);

} // namespace cantomelle
