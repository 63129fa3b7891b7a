/*
 * Tries PrivateFolder on a real file system: where it makes a folder for temporary files, and how
 * it makes a file once. The fixture points XDG_RUNTIME_DIR and XDG_CACHE_HOME into a temporary
 * folder, and each test then sets up modes, links or owners there before the call. Modes are read
 * back with lstat, which reports a link itself and not its target. Giving a file to another user
 * needs root, so those cases skip themselves otherwise.
 */
#include "runtime/PrivateFolder.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {
namespace {

constexpr unsigned kNobody = 65534;

class PrivateFolderTest : public testing::Test {
protected:
    PrivateFolderTest() : runtime(QFile::encodeName(folder.file(QStringLiteral("run"))))
    {
        // The runtime folder must exist before a test starts, and chmod gives it 0700 whatever the
        // umask left. The cache folder is only named here, not made.
        QDir().mkpath(folder.file(QStringLiteral("run")));
        ::chmod(runtime.constData(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
        ::setenv("XDG_CACHE_HOME", QFile::encodeName(folder.file(QStringLiteral("cache"))).constData(), 1);
    }
    // The variables are removed, not put back, so a later test in this process that needs one must
    // set it.
    ~PrivateFolderTest() override
    {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CACHE_HOME");
    }

    QString inRuntime(const QString& name) const { return folder.file(QStringLiteral("run/") + name); }

    // Declared before runtime, whose value the constructor takes from it; members are built in the
    // order of declaration.
    test::TemporaryFolder folder;
    QByteArray runtime;
};

TEST_F(PrivateFolderTest, TheFolderIsMadeInTheRuntimeFolderOnlyThisUserCanEnter)
{
    const std::optional<QString> made = PrivateFolder::temporaryFolder(QStringLiteral("Cantomelle"));
    // An empty optional equals no string, so this also guards the dereference below.
    ASSERT_EQ(made, inRuntime(QStringLiteral("Cantomelle")));
    struct stat st { };
    ASSERT_EQ(::lstat(QFile::encodeName(*made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PrivateFolderTest, AnOpenRuntimeFolderIsNotUsedAndTheCacheFolderServesInstead)
{
    ::chmod(runtime.constData(), 0755);
    // With 0755 others may list and enter the folder. The owner is unchanged, so the mode alone
    // sends the call to the cache folder.
    const std::optional<QString> made = PrivateFolder::temporaryFolder(QStringLiteral("Cantomelle"));
    EXPECT_EQ(made, folder.file(QStringLiteral("cache/Cantomelle")));
}

TEST_F(PrivateFolderTest, AFolderOfAnotherUserOrALinkInItsPlaceIsRefused)
{
    // The link leads to a folder that exists, so it is the link that is refused. Getting nullopt
    // and not a cache path shows that the fallback does not apply here.
    ASSERT_TRUE(QFile::link(folder.path(), inRuntime(QStringLiteral("Linked"))));
    EXPECT_EQ(PrivateFolder::temporaryFolder(QStringLiteral("Linked")), std::nullopt);
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's folder needs root";
    // Made with mode 0700, so that the owner is the only thing left to refuse.
    ASSERT_TRUE(QDir().mkpath(inRuntime(QStringLiteral("Cantomelle"))));
    ::chmod(QFile::encodeName(inRuntime(QStringLiteral("Cantomelle"))).constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(inRuntime(QStringLiteral("Cantomelle"))).constData(), kNobody, kNobody), 0);
    EXPECT_EQ(PrivateFolder::temporaryFolder(QStringLiteral("Cantomelle")), std::nullopt);
}

TEST_F(PrivateFolderTest, TheFileIsMadeOnceKeptAfterwardsAndNeverThroughALink)
{
    const QString file = folder.file(QStringLiteral("Try.txt"));
    EXPECT_EQ(PrivateFolder::createFileOnce(file), PrivateFolder::FileOutcome::created);
    struct stat st { };
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        // Closed at the end of this block, so the buffered words are written out before the file
        // is read again.
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("earlier words");
    }
    EXPECT_EQ(PrivateFolder::createFileOnce(file), PrivateFolder::FileOutcome::kept);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier words"));

    const QString target = folder.file(QStringLiteral("elsewhere.txt"));
    const QString link = folder.file(QStringLiteral("Linked.txt"));
    // The target does not exist. An open that followed the link and created what it names would
    // make elsewhere.txt, which the last check rules out.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(PrivateFolder::createFileOnce(link), PrivateFolder::FileOutcome::refused);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(PrivateFolderTest, AFileOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's file needs root";
    const QString file = folder.file(QStringLiteral("Theirs.txt"));
    // Made by the same call, so only the owner differs when it is asked a second time.
    ASSERT_EQ(PrivateFolder::createFileOnce(file), PrivateFolder::FileOutcome::created);
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);
    EXPECT_EQ(PrivateFolder::createFileOnce(file), PrivateFolder::FileOutcome::refused);
}

} // namespace
} // namespace cantomelle
