/*
 * Gives tests temporary files, a cap on file size, a check for replaced files, scoped environment
 * variables, and helpers for modification times and mode bits. The file size limit and the
 * environment scope change state of the whole process and put the saved state back on destruction,
 * so scopes over the same state have to nest.
 */
#include "support/Fixtures.h"

#include "runtime/ReferenceDate.h"

#include <QFile>

#include <cmath>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle::test {

TemporaryFolder::TemporaryFolder()
{
    EXPECT_TRUE(m_dir.isValid()) << "could not create a temporary folder";
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // A write past the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with an error instead.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    // Only the soft limit moves, so the destructor can raise it again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

// The open descriptor keeps the original inode in use, so its number cannot pass to a new file
// while the watch lives.
FileReplacementWatch::FileReplacementWatch(const QString& path)
    : m_path(path), m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
{
    EXPECT_GE(m_fd, 0) << "cannot watch " << path.toStdString();
}

FileReplacementWatch::~FileReplacementWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileReplacementWatch::replaced() const
{
    struct stat held {};
    struct stat now {};
    // A path that can no longer be examined counts as replaced. Rewriting the file in place keeps
    // its inode and does not.
    if (::fstat(m_fd, &held) != 0 || ::stat(QFile::encodeName(m_path).constData(), &now) != 0)
        return true;
    return held.st_ino != now.st_ino || held.st_dev != now.st_dev;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value)
    : m_name(name), m_saved(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_had)
        qputenv(m_name, m_saved);
    else
        qunsetenv(m_name);
}

QString TemporaryFolder::write(const QString& name, const QByteArray& content) const
{
    const QString path = file(name);
    QFile written(path);
    EXPECT_TRUE(written.open(QIODevice::WriteOnly)) << path.toStdString();
    written.write(content);
    return path;
}

bool setModificationDate(const QString& path, double date)
{
    double whole = 0;
    // The offset turns the reference date into Unix time; a sum ending in .25 gives 250000000
    // nanoseconds.
    const double fraction = std::modf(date + ReferenceDate::secondsFrom1970, &whole);
    const timespec times[2] = { { time_t(whole), long(fraction * 1e9) }, { time_t(whole), long(fraction * 1e9) } };
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100644 gives 0644.
    return st.st_mode & 07777;
}

} // namespace cantomelle::test
