/*
 * Tests writing a file as a whole, so that a reader finds either the old contents or the new, and
 * reading one with an upper bound on its size. Each write test reads the file back, and several
 * list its folder to see that no temporary file stayed behind. The read tests go through what must
 * be refused: too large, missing, or not a regular file. Failures come back as a FileError with a
 * kind, not as exceptions.
 */
#include "runtime/AtomicFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace cantomelle;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty here, so this alone does not tell a missing file
    // from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AtomicFileTest, WritesAPrivateFileAndCreatesPrivateFolders)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("a/b/library.json"));
    ASSERT_TRUE(writeFileAtomically(path, "one").ok());
    // The second write meets an existing file and folders, the first had to create them.
    ASSERT_TRUE(writeFileAtomically(path, "two").ok());
    EXPECT_EQ(contentsOf(path), QByteArray("two"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder.file(QStringLiteral("a/b"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Hidden entries count too, so a leftover temporary file with a leading dot would make this 2.
    EXPECT_EQ(QDir(folder.file(QStringLiteral("a/b"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(AtomicFileTest, AWriteLeftToFlushLaterIsWholeAtOnceAndItsFlushKnowsAFileGone)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("defaults.json"));
    ASSERT_TRUE(writeFileAtomically(path, "one").ok());
    // Leaving out the flush must not change what a reader sees: the contents are complete as soon
    // as the call returns.
    ASSERT_TRUE(writeFileAtomically(path, "two", { .flush = false }).ok());
    EXPECT_EQ(contentsOf(path), QByteArray("two"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(flushFileDurably(path).ok());

    ASSERT_TRUE(QFile::remove(path));
    const auto gone = flushFileDurably(path);
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().kind, FileError::Kind::notFound);
}

TEST(AtomicFileTest, AFailedWriteLeavesTheOldFileIntactAndNoTemporaryFile)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("library.json"));
    ASSERT_TRUE(writeFileAtomically(path, "old contents").ok());

    Result<void, FileError> written;
    {
        // The block confines the limit to the one write that must fail: 64 KiB against 1,024
        // bytes.
        test::FileSizeLimit limit(1024);
        written = writeFileAtomically(path, QByteArray(64 * 1024, 'x'));
    }
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, FileError::Kind::writeFailed);
    EXPECT_FALSE(written.error().message().isEmpty());
    EXPECT_EQ(contentsOf(path), QByteArray("old contents"));
    // Comparing the names, not just the number, also shows that the old file kept its place.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("library.json")});
}

TEST(AtomicFileTest, WritesPiecesInOrder)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("pieces"));
    // More pieces than one system call takes, some of them empty.
    std::vector<QByteArray> parts;
    QByteArray expected;
    for (int i = 0; i < 3000; ++i) {
        // Every seventh piece, from 0 on, is empty, so the expected text begins "1,2,3,4,5,6,8,".
        // Linux takes at most 1,024 pieces in one call, so 3,000 need several.
        parts.push_back(i % 7 == 0 ? QByteArray() : QByteArray::number(i) + ',');
        expected += parts.back();
    }
    // The views only borrow the bytes, so the byte arrays must live until the write returns.
    const std::vector<QByteArrayView> pieces(parts.begin(), parts.end());
    ASSERT_TRUE(writeFileAtomically(path, pieces).ok());
    EXPECT_EQ(contentsOf(path), expected);
}

TEST(AtomicFileTest, AReplacedFileMayBeLetGoInTheBackground)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("large"));
    const AtomicWriteOptions options{.releaseReplacedInBackground = true};
    // The first write leaves 1 MiB for the second to replace, which gives the background release
    // something to let go.
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(1 << 20, 'a'), options).ok());
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("small"), options).ok());
    EXPECT_EQ(contentsOf(path), QByteArray("small"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("large")});
}

TEST(AtomicFileTest, BoundedReadChecksTheSizeFirst)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("side"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(100, 'a')).ok());

    // The bound is inclusive: 100 bytes pass a limit of 100 and fail a limit of 99.
    EXPECT_EQ(readFileBounded(path, 100)->size(), 100);
    auto tooLarge = readFileBounded(path, 99);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().kind, FileError::Kind::tooLarge);

    auto missing = readFileBounded(folder.file(QStringLiteral("missing")), 100);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, FileError::Kind::notFound);

    auto folderRead = readFileBounded(folder.path(), 100);
    ASSERT_FALSE(folderRead.ok());
    EXPECT_EQ(folderRead.error().kind, FileError::Kind::notAFile);

    const QString pipe = folder.file(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here,
    // so a plain open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto pipeRead = readFileBounded(pipe, 100);
    ASSERT_FALSE(pipeRead.ok()) << "a named pipe is not read (and does not block)";
    EXPECT_EQ(pipeRead.error().kind, FileError::Kind::notAFile);
}

TEST(AtomicFileTest, AFolderOrADeviceReadsAsNotAFile)
{
    test::TemporaryFolder folder;
    const QString pipe = folder.file(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // /dev/zero never ends and /dev/null is empty at once, so neither can be judged by reading it.
    for (const QString& path : { folder.path(), QStringLiteral("/dev/null"), QStringLiteral("/dev/zero"), pipe }) {
        SCOPED_TRACE(path.toStdString());
        errno = ENOENT; // what an earlier call may have left
        auto read = readFileBounded(path, 100);
        ASSERT_FALSE(read.ok());
        // If the leftover errno were taken for the cause, the kind would be notFound.
        EXPECT_EQ(read.error().kind, FileError::Kind::notAFile);
        EXPECT_EQ(read.error().message(), QStringLiteral("\u201c%1\u201d is not a file.").arg(path));
    }
}

} // namespace
