#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace cantomelle::fuzz {

// The input as bytes of its own.
QByteArray bytes(const std::uint8_t* data, std::size_t size);

// Ends the run when a reader breaks a promise of its own; libFuzzer keeps the input that did it.
void require(bool holds, const char* promise);

// A folder of this process alone (0700, a random name in the temporary folder), removed at exit.
const QString& scratchFolder();
// `bytes` as the file `name` in the scratch folder, replacing what was there; returns its path.
QString scratchFile(const QString& name, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// The names in the scratch folder, hidden ones too.
QStringList scratchEntries();

} // namespace cantomelle::fuzz
