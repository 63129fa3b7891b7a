/*
 * Tests the helpers around a raw file descriptor: taking an exclusive lock with a time limit, and
 * reading or writing a whole buffer or failing.
 */
#include "runtime/FileDescriptor.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace cantomelle;
using namespace std::chrono_literals;

namespace {

FileDescriptor openFile(const QString& path, int flags)
{
    // The mode counts only when O_CREAT makes the file.
    return FileDescriptor(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600));
}

TEST(FileDescriptorTest, ALockHeldElsewhereIsRefusedWithoutWaitingAndTakenOnceReleased)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("a.lock"));
    // Advisory locks belong to the open file, so two opens contend even within one process.
    FileDescriptor first = openFile(path, O_RDWR | O_CREAT);
    FileDescriptor second = openFile(path, O_RDWR);
    ASSERT_TRUE(first.isOpen() && second.isOpen());
    {
        ASSERT_TRUE(lockExclusively(first.get(), 0ms));
        // Takes charge of the lock already held and releases it at the end of the block, which is
        // what lets the second descriptor succeed below.
        ExclusiveLock held(first.get());
        EXPECT_FALSE(lockExclusively(second.get(), 0ms));
    }
    EXPECT_TRUE(lockExclusively(second.get(), 0ms));
}

TEST(FileDescriptorTest, ReadsAndWritesWholeBuffersAndRefusesAnEarlyEnd)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("data"));
    {
        // The block closes the writer before the file is opened for reading.
        FileDescriptor out = openFile(path, O_WRONLY | O_CREAT);
        ASSERT_TRUE(writeAllBytes(out.get(), QByteArray(70000, 'x')));
    }
    FileDescriptor in = openFile(path, O_RDONLY);
    QByteArray buffer(70000, '\0');
    ASSERT_TRUE(readExactly(in.get(), buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, QByteArray(70000, 'x'));
    // The first read stopped at the end of the file, so even one more byte must be refused.
    EXPECT_FALSE(readExactly(in.get(), buffer.data(), 1));
}

} // namespace
