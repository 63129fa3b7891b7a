/*
 * Copies the sound of generated videos into files of their own and checks both the copy and what
 * is left behind when the export fails. A successful copy is opened again with the audio file
 * reader and compared with its source. Failed exports go through a helper that turns the thrown
 * reason into a value, after which the tests look at the destination path.
 */
#include "platform/linux/FfmpegAudioStreamExport.h"

#include "platform/linux/FfmpegAudioFileReader.h"
#include "support/Fixtures.h"
#include "support/platform/MediaFixtures.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace cantomelle {
namespace {

using test::MediaFixture;

// An empty result means that the export went through. Only AudioFileReadError is caught, so a
// cancelled export throws past this helper, and the cancel test calls the exporter directly.
std::optional<AudioFileError> exportFails(const QString& source, const QString& destination, const CancelToken& token = {})
{
    try {
        ffmpegAudioStreamExporter()(source, destination, token, {});
    } catch (const AudioFileReadError& error) {
        return error.reason;
    }
    return std::nullopt;
}

// A failed ASSERT returns from this helper only, and the calling test runs on. The file is closed
// when the function returns, so the text is on disk for the next step.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class FfmpegAudioStreamExportTest : public ::testing::Test {
protected:
    QString media(const QString& name, const MediaFixture& fixture)
    {
        const QString path = folder.file(name);
        // This has to be an EXPECT: a fatal assertion needs a function that returns void, and this
        // one returns the path.
        EXPECT_EQ(test::writeMediaFile(path, fixture, test::sineSignal(440, 0.5, fixture.sampleRate)), "");
        return path;
    }

    test::TemporaryFolder folder;
};

TEST_F(FfmpegAudioStreamExportTest, theSoundOfAVideoIsCopiedIntoAPrivateAudioOnlyFile)
{
    const QString video = media(QStringLiteral("Clip.MOV"), { "mov", "aac", true, 44100, 2, 3.0 });
    const QString audio = folder.file(QStringLiteral("sound.mka"));
    int writes = 0;
    // The last argument is called as the export writes; the test asks for at least one call and no
    // fixed number.
    ffmpegAudioStreamExporter()(video, audio, {}, [&writes] { ++writes; });

    EXPECT_GT(writes, 0);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(audio).constData(), &st), 0);
    // The mask drops the file type but keeps the set-id and sticky bits beside the permissions, so
    // exactly 0600 is asked for: the owner reads and writes, nobody else.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    const auto copied = FfmpegAudioFileReader::open(audio, std::nullopt);
    const auto original = FfmpegAudioFileReader::open(video, std::nullopt);
    EXPECT_FALSE(copied->info().hasVideo);
    EXPECT_EQ(copied->info().fileFormat, original->info().fileFormat);
    EXPECT_NEAR(copied->info().seconds(), original->info().seconds(), 0.05);
}

TEST_F(FfmpegAudioStreamExportTest, aVideoWithoutSoundIsToldApartFromAFileThatIsNoMedia)
{
    const QString silentVideo = media(QStringLiteral("screen.mp4"), { "mp4", "", true, 44100, 1, 1.0 });
    const QString text = folder.file(QStringLiteral("notes.mov"));
    writeText(text, "not a video\n");

    EXPECT_EQ(exportFails(silentVideo, folder.file(QStringLiteral("a.mka"))), AudioFileError::videoWithoutSound);
    EXPECT_EQ(exportFails(text, folder.file(QStringLiteral("b.mka"))), AudioFileError::unreadable);
    // A refused source must not leave an empty or half-written file at the destination.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("a.mka"))));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("b.mka"))));

    const QString endless = folder.file(QStringLiteral("endless.mov"));
    // The link has the name of a video but leads to a device without an end, so it has to be
    // refused before anything tries to read it through.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless));
    EXPECT_EQ(exportFails(endless, folder.file(QStringLiteral("c.mka"))), AudioFileError::unreadable);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("c.mka"))));
}

TEST_F(FfmpegAudioStreamExportTest, anExistingDestinationIsLeftAsItIs)
{
    const QString video = media(QStringLiteral("clip.mp4"), { "mp4", "aac", true, 44100, 1, 1.0 });
    const QString taken = folder.file(QStringLiteral("taken.mka"));
    writeText(taken, "someone else's");

    // A taken destination comes back with the same reason as a bad source; the content check below
    // shows that the file was neither replaced nor cut.
    EXPECT_EQ(exportFails(video, taken), AudioFileError::unreadable);
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("someone else's"));
}

TEST_F(FfmpegAudioStreamExportTest, aCancelledExportLeavesNoFile)
{
    const QString video = media(QStringLiteral("clip.mp4"), { "mp4", "aac", true, 44100, 1, 2.0 });
    const QString audio = folder.file(QStringLiteral("sound.mka"));
    CancelToken token;
    token.cancel();
    EXPECT_THROW(ffmpegAudioStreamExporter()(video, audio, token, {}), Cancelled);
    EXPECT_FALSE(QFileInfo::exists(audio));
}

} // namespace
} // namespace cantomelle
