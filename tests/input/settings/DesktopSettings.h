#pragma once

#include <QString>

namespace cantomelle::test {

// The tests' own schemas over GSettings' memory backend; GIO reads both once, at the first
// use of GSettings in the process.
void useTestSchemas();
// Locate Pointer on or off, and the key it listens to.
void setLocatePointer(bool on, const QString& key = QStringLiteral("Control_L"));

} // namespace cantomelle::test
