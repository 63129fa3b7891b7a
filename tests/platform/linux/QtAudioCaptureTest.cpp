// The Linux capture path against a private PulseAudio server whose input plays one of
// Debian's speech recordings.
#include "dictation/AudioMeter.h"
#include "dictation/MicrophoneTap.h"
#include "platform/AudioEngineCalls.h"
#include "platform/linux/QtAudioHardware.h"
#include "runtime/Logging.h"
#include "runtime/OneShot.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"

#include "PrivatePulseAudio.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>

using namespace cantomelle;

namespace {

const QString kSpeech =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0870.wav");

// The private server's input hears what is played to its output, over and over.
class Player {
public:
    // The loop runs in a shell because paplay ends after one pass; a failing paplay ends it too.
    // %1 becomes the path of the recording, in single quotes so that the shell takes it as one
    // word.
    void start()
    {
        m_process.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("while paplay --device=cues '%1'; do :; done").arg(kSpeech)});
    }
    ~Player()
    {
        // kill() does not wait, so waitForFinished() lets the shell end before m_process is
        // destroyed.
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

TEST(QtAudioCaptureTest, TheVirtualMicrophoneIsListedAndItsSpeechReachesTheTapUntilTheTapIsRemoved)
{
    if (QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty() || !QFile::exists(kSpeech))
        CANTOMELLE_SKIP_WHEN_MISSING("pulseaudio-utils or pocketsphinx-testdata is not installed");
    auto server = test::PrivatePulseAudio::start();
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");

    QtAudioHardware hardware;
    test::TemporaryUserDefaults defaults;
    AudioInput input(hardware, *defaults, false);
    ASSERT_FALSE(input.devices().empty());
    EXPECT_TRUE(input.defaultID());
    input.setSelectedUID(QString::fromLatin1(test::PrivatePulseAudio::kInputId));
    ASSERT_TRUE(input.resolvedInput()) << "the virtual input is listed by its source name";

    // Resumes the test once a second of loud enough audio has come through the tap.
    struct Listener {
        // Atomic because the tap's callback counts while the test reads.
        std::atomic<int> buffers{0};
        OneShot<> heard;
    };
    auto listener = std::make_shared<Listener>();
    auto meter = std::make_shared<AudioMeter>();
    TapContext context{nullptr, meter, nullptr, nullptr};
    auto opened = openMicrophoneTap(hardware, input, context);
    ASSERT_TRUE(opened);
    auto& node = opened->engine->inputNode();
    const double rate = node.inputFormat().sampleRate;
    // The opened tap is taken off first: the test needs a callback that counts, and a second tap
    // is not installed beside the first. The meter stays in use.
    node.removeTap();
    // A result that tests false means the tap was installed; a true one would carry the failure.
    ASSERT_FALSE(node.installTap(1024, node.inputFormat(), [meter, listener, rate](const AudioBuffer& buffer) {
        EXPECT_EQ(buffer.frameLength(), 1024u);
        meter->append(buffer);
        const auto levels = meter->levels();
        // rate / 1024 is the number of buffers in a second: at 48000 Hz it is 46.875, so the 47th
        // buffer is the first that can complete the wait, and then only if one level is above 0.1.
        if (++listener->buffers > rate / 1024 && *std::max_element(levels.begin(), levels.end()) > 0.1f)
            listener->heard.complete();
    }));
    // Declared after the server, so it is destroyed before it.
    Player player;
    player.start();
    const std::shared_ptr<AudioEngine> engine = opened->engine;
    engine->prepare();
    ASSERT_FALSE(test::waitFor(AudioEngineCalls::start(engine)));
    EXPECT_TRUE(engine->isRunning());
    // The lambda captures nothing and takes the OneShot as a parameter, which lives in the
    // coroutine's frame. A captured one would be gone once this statement ends, while the
    // coroutine still waits.
    auto waiting = [](OneShot<> heard) -> QCoro::Task<void> { co_await heard; }(listener->heard);
    test::waitFor(waiting);

    // The capture goes on while the tap is removed: nothing reaches it once removeTap returned.
    node.removeTap();
    // Read while the engine still runs, so a buffer slipping through between here and the end of
    // the stop would make the two counts differ.
    const int delivered = listener->buffers;
    EXPECT_TRUE(test::waitFor(AudioEngineCalls::stop(engine, lcRecognition())));
    EXPECT_EQ(listener->buffers, delivered);
    EXPECT_FALSE(engine->isRunning());
}

} // namespace
