#include "runtime/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace cantomelle {

namespace {

// Short enough that a lock released by a quick writer is taken almost at once.
constexpr std::chrono::milliseconds lockRetryInterval{5};

// The program never changes its user, and the ownership checks run in every small transaction.
uid_t effectiveUser()
{
    static const uid_t user = ::geteuid();
    return user;
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void FileDescriptor::close()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

bool writeAllBytes(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

bool readExactly(int fd, char* buffer, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::optional<qint64> ownPlainFileSize(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != effectiveUser())
        return std::nullopt;
    return qint64(status.st_size);
}

bool isOwnFolder(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == effectiveUser();
}

bool lockExclusively(int fd, std::chrono::milliseconds patience)
{
    // The waits are summed rather than read from a clock: the bound holds whatever time
    // source the process has installed.
    std::chrono::milliseconds waited{0};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waited >= patience)
            return false;
        const auto pause = std::min(lockRetryInterval, patience - waited);
        std::this_thread::sleep_for(pause);
        waited += pause;
    }
}

ExclusiveLock::~ExclusiveLock()
{
    ::flock(m_fd, LOCK_UN);
}

} // namespace cantomelle
