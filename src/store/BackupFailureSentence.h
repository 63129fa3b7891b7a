#pragma once

#include <QString>

#include <exception>

namespace cantomelle {

// The sentence the user reads for a failed backup export or restore: a file that does not
// decode, or a package that breaks its rules, reads as an unsupported backup; file errors
// name the file.
QString backupFailureSentence(const std::exception_ptr& failure);

} // namespace cantomelle
