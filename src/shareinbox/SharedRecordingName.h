#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// The name a shared recording is stored under, before it is cleaned: the suggested name (with
// the source's extension when its own differs), else the source's file name, which becomes
// "Shared recording" when it merely repeats the type's description. `source` is a path.
QString sharedRecordingName(const std::optional<QString>& suggested, const QString& source,
    const std::optional<QString>& typeDescription);

// A file name safe to store in an item folder: no separators or line breaks, no leading dots,
// at most 120 characters (a longer one keeps 100 and a short extension); never empty.
// Characters are user-perceived ones.
QString sanitizedInboxFileName(const QString& name);

} // namespace cantomelle
