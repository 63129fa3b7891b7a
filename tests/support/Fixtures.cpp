#include "support/Fixtures.h"

#include <QFile>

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
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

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
    if (::fstat(m_fd, &held) != 0 || ::stat(QFile::encodeName(m_path).constData(), &now) != 0)
        return true;
    return held.st_ino != now.st_ino || held.st_dev != now.st_dev;
}

} // namespace cantomelle::test
