/*
 * Checks that durablySyncFile flushes a file and its folder to disk, and which paths it refuses.
 * Each call runs on a background worker through checkOnWorker, which turns a thrown
 * SyncDiskFailureError into a value the test can compare. The first test uses real files of
 * various kinds with the system calls; the second swaps single entries of SyncDiskCalls to make a
 * flush fail at a chosen point.
 */
#include "sync/links/DurableSyncFile.h"
#include "runtime/Background.h"

#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace cantomelle;
using Kind = SyncDiskFailure::Kind;

namespace {

// The lambda holds copies of the location and the calls, because it runs on another thread. An
// empty result means the flush succeeded; exceptions of other types are not turned into a result
// here.
std::optional<SyncDiskFailure> checkOnWorker(const QString& path, const SyncDiskCalls& calls = SyncDiskCalls::system())
{
    const QUrl location = QUrl::fromLocalFile(path);
    auto check = [location, calls]() -> std::optional<SyncDiskFailure> {
        try {
            durablySyncFile(location, calls);
        } catch (const SyncDiskFailureError& e) {
            return e.failure();
        }
        return std::nullopt;
    };
    return test::waitFor(runInBackground(check));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A file of someone else: as root one given to nobody, otherwise one root owns.
QString foreignFile(const test::TemporaryFolder& folder)
{
    // Giving a file to another user takes root rights, so an ordinary user has to rely on a file
    // the system already provides.
    if (::geteuid() != 0)
        return QStringLiteral("/etc/hostname");
    const QString path = folder.write(QStringLiteral("foreign.json"), "{}");
    EXPECT_EQ(::chown(encoded(path).constData(), 65534, 65534), 0);
    return path;
}

TEST(DurableSyncFileTest, OnlyAPlainFileOfThisUserWithOneLinkIsFlushed)
{
    const test::TemporaryFolder folder;
    const QString library = folder.write(QStringLiteral("library.json"), "{\"words\":[]}");
    const QString linked = folder.write(QStringLiteral("linked.json"), "{}");
    // After this call linked.json has a link count of 2. It is still a plain file of this user, so
    // the count is the one reason left to refuse it.
    ASSERT_EQ(
        ::link(encoded(linked).constData(), encoded(folder.file(QStringLiteral("elsewhere.json"))).constData()), 0);
    // The link points at library.json, which passes on its own, so the ELOOP expected below comes
    // from refusing to follow the link and not from its target.
    ASSERT_EQ(
        ::symlink(encoded(library).constData(), encoded(folder.file(QStringLiteral("symlink.json"))).constData()), 0);
    ASSERT_EQ(::mkdir(encoded(folder.file(QStringLiteral("folder.json"))).constData(), 0700), 0);

    struct Case {
        const char* name;
        QString path;
        std::optional<SyncDiskFailure> failure;
    };
    const std::vector<Case> cases {
        { "a plain file", library, std::nullopt },
        { "a symbolic link", folder.file(QStringLiteral("symlink.json")), SyncDiskFailure { Kind::system, ELOOP } },
        { "a missing file", folder.file(QStringLiteral("missing.json")), SyncDiskFailure { Kind::system, ENOENT } },
        { "a hard link", linked, SyncDiskFailure { Kind::invalidFile } },
        { "another owner's file", foreignFile(folder), SyncDiskFailure { Kind::invalidFile } },
        { "a folder", folder.file(QStringLiteral("folder.json")), SyncDiskFailure { Kind::invalidFile } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkOnWorker(c.path), c.failure) << c.name;

    // Flushing must not truncate or rewrite the file, so its bytes are compared after all cases
    // have run.
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"words\":[]}"));
}

// The counters are atomic because the worker raises them and the test thread reads them. Nothing
// sets them back to zero, so another test that counts flushes needs counters of its own.
std::atomic<int> g_fileFlushes;
std::atomic<int> g_folderFlushes;

int interruptedTwice(std::atomic<int>& calls, int fd)
{
    // Calls 1 and 2 fail with EINTR and call 3 reaches the real fsync, so a caller that repeats
    // interrupted flushes ends with a count of 3.
    if (++calls <= 2) {
        errno = EINTR;
        return -1;
    }
    return ::fsync(fd);
}

TEST(DurableSyncFileTest, InterruptedFlushesAreRepeatedAndOtherFailuresReported)
{
    const test::TemporaryFolder folder;
    const QString library = folder.write(QStringLiteral("library.json"), "{}");

    SyncDiskCalls interrupted = SyncDiskCalls::system();
    interrupted.fsync = [](int fd) { return interruptedTwice(g_fileFlushes, fd); };
    interrupted.fsyncFolder = [](int fd) { return interruptedTwice(g_folderFlushes, fd); };
    EXPECT_EQ(checkOnWorker(library, interrupted), std::nullopt);
    EXPECT_EQ(g_fileFlushes.load(), 3);
    EXPECT_EQ(g_folderFlushes.load(), 3);

    SyncDiskCalls fileFails = SyncDiskCalls::system();
    // EIO is not an interruption, so it has to come back as the failure with its errno kept.
    fileFails.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    EXPECT_EQ(checkOnWorker(library, fileFails), (SyncDiskFailure { Kind::system, EIO }));

    SyncDiskCalls folderFails = SyncDiskCalls::system();
    // The file's own flush is real and succeeds here. The folder's failure must still be reported,
    // since a new directory entry may be lost if the folder is not flushed.
    folderFails.fsyncFolder = [](int) {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_EQ(checkOnWorker(library, folderFails), (SyncDiskFailure { Kind::system, ENOSPC }));
}

} // namespace
