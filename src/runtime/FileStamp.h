#pragma once

#include <QtGlobal>

#include <optional>

struct stat;

namespace cantomelle {

// Tells one version of a file from another: the same file (device and inode) with the same
// size and modification time. A file replaced by a rename, or written in place, gets another.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    // Of the file open at `fd`; nothing when it cannot be looked at.
    static std::optional<FileStamp> of(int fd);
    static FileStamp of(const struct stat& st);

    bool operator==(const FileStamp&) const = default;
};

} // namespace cantomelle
