/*
 * Checks how an import's private copy of a recording is named, created and filled. The main copy
 * test follows the working order: prepare the staging folder, ask for a new path in it, then copy
 * the source there while a callback counts pieces. The tests that touch the disk use a temporary
 * folder, so modes, links and pipes are those of the real file system. A copy that can't be made
 * must throw NoteImportError of the unreadable kind, while a refused folder throws FileFailure.
 */
#include "notecapture/NoteImportStaging.h"

#include "notecapture/NoteImportFailure.h"
#include "runtime/AtomicFile.h"
#include "support/Fixtures.h"
#include "support/TextPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace cantomelle {
namespace {

// Uses lstat, so a link would show its own mode and not its target's. The mask drops the file type
// bits; when lstat fails, the zeroed struct gives 0, which matches neither mode expected below.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// ASSERT needs a void function and leaves only this helper, not the calling test. The file is
// closed on return, so its bytes are there for the next step to read.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened reads as empty, so comparing with non-empty bytes also proves that
// the file is there.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives false when the step doesn't throw or fails with another kind. Exceptions of other types
// pass through and fail the test.
bool failsAsUnreadable(const std::function<void()>& step)
{
    try {
        step();
    } catch (const NoteImportError& error) {
        return error.kind() == NoteImportFailure::unreadableFile;
    }
    return false;
}

struct ExtensionCase {
    const char* source;
    const char* extension;
};

// GoogleTest finds this by its name and prints the source path for a case instead of the struct's
// raw bytes.
void PrintTo(const ExtensionCase& c, std::ostream* out)
{
    *out << c.source;
}

class NoteImportStagingExtensions : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(NoteImportStagingExtensions, aCopyKeepsTheSourcesExtensionAsWritten)
{
    EXPECT_EQ(NoteImportStaging::copyExtension(QString::fromUtf8(GetParam().source)),
              QString::fromUtf8(GetParam().extension));
}

// Case is kept (MOV) and only the last suffix counts (tar.flac gives flac). A name without a
// suffix, or with nothing after its dot, falls back to m4a.
INSTANTIATE_TEST_SUITE_P(Sources, NoteImportStagingExtensions,
    ::testing::Values(ExtensionCase { "/home/me/Clip.MOV", "MOV" }, ExtensionCase { "/home/me/standup.m4a", "m4a" },
        ExtensionCase { "/home/me/recording", "m4a" }, ExtensionCase { "/home/me/archive.tar.flac", "flac" },
        ExtensionCase { "/home/me/trailing.", "m4a" }));

TEST(NoteImportStagingTest, newPathsAreUpperCaseUuidsInTheFolder)
{
    const QString path = NoteImportStaging::newPath(QStringLiteral("/cache/NoteImport"), QStringLiteral("mka"));
    const QFileInfo info(path);
    EXPECT_EQ(info.path(), QStringLiteral("/cache/NoteImport"));
    EXPECT_EQ(info.suffix(), QStringLiteral("mka"));
    // Upper-casing leaves digits and hyphens alone, so the two sides are equal only if no letter
    // was lower case.
    EXPECT_EQ(info.completeBaseName(), info.completeBaseName().toUpper());
    EXPECT_FALSE(QUuid::fromString(info.completeBaseName()).isNull());
    EXPECT_NE(path, NoteImportStaging::newPath(QStringLiteral("/cache/NoteImport"), QStringLiteral("mka")));
}

TEST(NoteImportStagingTest, aCopyIsPrivateAndCountsItsProgress)
{
    test::TemporaryFolder folder;
    const QString source = folder.file(QStringLiteral("source.wav"));
    // Three MiB and 17 bytes: the 4 pieces expected below fit three full pieces of one MiB and a
    // short last one.
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'a');
    write(source, bytes);
    const QString staging = folder.file(QStringLiteral("cache/NoteImport"));
    NoteImportStaging::prepareFolder(staging);
    EXPECT_EQ(modeOf(staging), mode_t(0700));

    const QString copy = NoteImportStaging::newPath(staging, QStringLiteral("wav"));
    int pieces = 0;
    NoteImportStaging::copyFile(source, copy, [&pieces] { ++pieces; });
    EXPECT_EQ(contents(copy), bytes);
    EXPECT_EQ(modeOf(copy), mode_t(0600));
    EXPECT_EQ(pieces, 4);
    EXPECT_EQ(contents(source), bytes);
}

TEST(NoteImportStagingTest, anExistingDestinationIsNeverWrittenThrough)
{
    test::TemporaryFolder folder;
    const QString source = folder.file(QStringLiteral("source.wav"));
    write(source, "new");
    const QString target = folder.file(QStringLiteral("target"));
    write(target, "someone else's");
    const QString planted = folder.file(QStringLiteral("planted.wav"));
    // The link leads to an existing file, so a copy that opened its destination through it would
    // overwrite the target's text.
    ASSERT_TRUE(QFile::link(target, planted));

    EXPECT_TRUE(failsAsUnreadable([&] { NoteImportStaging::copyFile(source, planted, {}); }));
    EXPECT_EQ(contents(target), QByteArray("someone else's"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
}

TEST(NoteImportStagingTest, aSourceThatIsNoRegularFileIsUnreadableAndLeavesNothing)
{
    test::TemporaryFolder folder;
    const QString fifo = folder.file(QStringLiteral("pipe.wav"));
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so
    // a copy that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString copy = folder.file(QStringLiteral("copy.wav"));

    EXPECT_TRUE(failsAsUnreadable([&] { NoteImportStaging::copyFile(fifo, copy, {}); }));
    EXPECT_TRUE(failsAsUnreadable([&] { NoteImportStaging::copyFile(folder.path(), copy, {}); }));
    EXPECT_TRUE(failsAsUnreadable([&] { NoteImportStaging::copyFile(folder.file(QStringLiteral("absent")), copy, {}); }));
    // The three attempts share one destination, so this single check covers them all.
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST(NoteImportStagingTest, aStagingFolderThatIsALinkOrOpenToOthersIsRefused)
{
    test::TemporaryFolder folder;
    const QString elsewhere = folder.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, folder.file(QStringLiteral("link"))));
    EXPECT_THROW(NoteImportStaging::prepareFolder(folder.file(QStringLiteral("link"))), FileFailure);

    ::chmod(QFile::encodeName(elsewhere).constData(), 0777);
    // This path is a real folder and no link, which leaves its mode of 0777 as the reason to
    // refuse it.
    EXPECT_THROW(NoteImportStaging::prepareFolder(elsewhere), FileFailure);
}

} // namespace
} // namespace cantomelle
