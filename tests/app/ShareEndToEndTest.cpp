// A recording opened with "Transcribe with Cantomelle": the real helper hands it to the real
// program, which transcribes it for review and empties the inbox. Inside scripts/x11-session.
#include "AppProcess.h"
#include "SpeakersAndMicrophone.h"
#include "SpokenSentence.h"

#include "platform/linux/SphinxModel.h"
#include "platform/x11/X11Session.h"
#include "store/LibraryFiles.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/WaveFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstring>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// Applies to each wait on its own, not to the test as a whole.
constexpr int kProcessTimeoutMs = 60000;

TEST(ShareEndToEndTest, ARecordingOpenedWithTheHelperIsTranscribedForReview)
{
    CANTOMELLE_REQUIRE_X11();
    if (!SphinxModel::installed().isInstalled() || !QFile::exists(kSpokenRecording))
        CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
    const auto audio = SpeakersAndMicrophone::start();
    if (!audio)
        CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
    // The sound server and the postponed setup are put into the home before the program starts in
    // it.
    AppHome home;
    ASSERT_TRUE(home.isValid());
    home.setSoundServer(audio->serverAddress());
    home.putOffSetup();
    AppProcess app(home);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitUntilReady()) << app.exitDescription().toStdString() << joined(app.lines());

    QFile raw(kSpokenRecording);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The recording is bare 16-bit samples without a header, in this machine's byte order: 10
    // bytes give 5 samples. An odd last byte is left out, as the copy takes its length from the
    // samples.
    std::vector<qint16> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    TemporaryFolder folder;
    const QString recording = folder.write(QStringLiteral("goforward.wav"), pcm16Wave(samples, 16000));

    QProcess helper;
    // The same home as the program's, so that both work with the same inbox.
    helper.setProcessEnvironment(home.environment());
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start(QStringLiteral(CANTOMELLE_SHARE_PROGRAM), { recording });
    // Waits through the event loop instead of blocking in QProcess, so this thread's other events
    // are still handled.
    ASSERT_TRUE(processEventsUntil([&] { return helper.state() == QProcess::NotRunning; }, kProcessTimeoutMs));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0) << joined(app.lines());

    // The note waiting for review is kept in its recovery file as it changes, cleaned ("Go forward ten meters.").
    const QString draft = LibraryFiles(home.libraryFile()).recordedNote();
    const QString inbox = home.home() + QStringLiteral("/.local/share/Cantomelle/group/ShareInbox");
    // Opens the draft afresh at each poll, and a file that does not exist yet means not
    // transcribed. Only the file's text is lowered, so `kSpokenSentence` has to be lower case
    // itself.
    const auto transcribed = [&] {
        QFile file(draft);
        return file.open(QIODevice::ReadOnly) && file.readAll().toLower().contains(kSpokenSentence.toUtf8());
    };
    // The streamed lambda runs only on failure and shows what the draft held.
    EXPECT_TRUE(processEventsUntil(transcribed, kProcessTimeoutMs)) << [&] {
        QFile file(draft);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("no recovery file");
    }();
    // Asked after the transcript has appeared, so an inbox that is empty because nothing has
    // arrived yet does not pass. Hidden entries count as left over too.
    EXPECT_TRUE(processEventsUntil(
        [&] { return QDir(inbox).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(); },
        kProcessTimeoutMs))
        << "the application removed the item once it took the recording";

    app.terminate();
    ASSERT_TRUE(app.waitForExit(kProcessTimeoutMs));
    EXPECT_TRUE(app.exitedCleanly()) << app.exitDescription().toStdString();
}

} // namespace
} // namespace cantomelle::test
