#pragma once

#include <QByteArray>
#include <QList>

namespace cantomelle::test {

// Starts `program` with `arguments` and waits for it to end; answers its wait status, or -1
// when it could not be started.
int runChildProcess(const QByteArray& program, const QList<QByteArray>& arguments);

} // namespace cantomelle::test
