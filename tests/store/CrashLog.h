#pragma once

#include <QByteArray>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace cantomelle::test {

// The crash child's log: each line is on disk before the child goes on.
class CrashLog {
public:
    explicit CrashLog(const char* path) : m_fd(::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            std::abort();
    }
    CrashLog(const CrashLog&) = delete;
    CrashLog& operator=(const CrashLog&) = delete;

    void line(const QByteArray& text)
    {
        const QByteArray bytes = text + '\n';
        if (::write(m_fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size() || ::fdatasync(m_fd) != 0)
            std::abort();
    }

private:
    int m_fd;
};

} // namespace cantomelle::test
