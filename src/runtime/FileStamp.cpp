/*
 * Builds a stamp from what fstat reports, keeping seconds and nanoseconds apart so that changes
 * within one second can still differ.
 */
#include "runtime/FileStamp.h"

#include <sys/stat.h>

namespace cantomelle {

std::optional<FileStamp> FileStamp::of(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return of(st);
}

FileStamp FileStamp::of(const struct stat& st)
{
    return FileStamp { quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
        qint64(st.st_mtim.tv_nsec) };
}

} // namespace cantomelle
