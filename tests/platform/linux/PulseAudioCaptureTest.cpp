// The Linux capture path against a private PulseAudio server whose input plays one of
// Debian's speech recordings, and that is stopped and started again under it.
#include "dictation/AudioMeter.h"
#include "dictation/MicrophoneTap.h"
#include "platform/AudioEngineCalls.h"
#include "platform/linux/PulseAudioHardware.h"
#include "runtime/Logging.h"
#include "runtime/OneShot.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/Warnings.h"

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
    void start()
    {
        m_process.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("while paplay --device=cues '%1'; do :; done").arg(kSpeech)});
    }
    ~Player()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

std::shared_ptr<PulseLoop> microphoneLoop()
{
    return PulseLoop::start(QStringLiteral("Cantomelle tests"), PulseLoop::Follow::inputs, "microphone", lcRecognition());
}

// Waits, in real time since the server runs in another process, until the inputs are listed or gone.
bool inputsListed(const PulseAudioHardware& hardware, bool listed)
{
    return test::processEventsUntil([&] { return hardware.devices().empty() != listed; }, 20000);
}

TEST(PulseAudioCaptureTest, TheVirtualMicrophoneIsListedAndItsSpeechReachesTheTapUntilTheTapIsRemoved)
{
    if (QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty() || !QFile::exists(kSpeech))
        CANTOMELLE_SKIP_WHEN_MISSING("pulseaudio-utils or pocketsphinx-testdata is not installed");
    auto server = test::PrivatePulseAudio::start();
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");

    PulseAudioHardware hardware(microphoneLoop());
    ASSERT_TRUE(inputsListed(hardware, true));
    test::TemporaryUserDefaults defaults;
    AudioInput input(hardware, *defaults, false);
    ASSERT_FALSE(input.devices().empty());
    EXPECT_TRUE(input.defaultID());
    input.setSelectedUID(QString::fromLatin1(test::PrivatePulseAudio::kInputId));
    ASSERT_TRUE(input.resolvedInput()) << "the virtual input is listed by its source name";

    // Resumes the test once a second of loud enough audio has come through the tap.
    struct Listener {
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
    node.removeTap();
    ASSERT_FALSE(node.installTap(1024, node.inputFormat(), [meter, listener, rate](const AudioBuffer& buffer) {
        EXPECT_EQ(buffer.frameLength(), 1024u);
        meter->append(buffer);
        const auto levels = meter->levels();
        if (++listener->buffers > rate / 1024 && *std::max_element(levels.begin(), levels.end()) > 0.1f)
            listener->heard.complete();
    }));
    Player player;
    player.start();
    const std::shared_ptr<AudioEngine> engine = opened->engine;
    engine->prepare();
    ASSERT_FALSE(test::waitFor(AudioEngineCalls::start(engine)));
    EXPECT_TRUE(engine->isRunning());
    auto waiting = [](OneShot<> heard) -> QCoro::Task<void> { co_await heard; }(listener->heard);
    test::waitFor(waiting);

    // The capture goes on while the tap is removed: nothing reaches it once removeTap returned.
    node.removeTap();
    const int delivered = listener->buffers;
    EXPECT_TRUE(test::waitFor(AudioEngineCalls::stop(engine, lcRecognition())));
    EXPECT_EQ(listener->buffers, delivered);
    EXPECT_FALSE(engine->isRunning());
}

// Counts what reaches a tap from the capture thread.
struct Delivered {
    std::atomic<int> buffers { 0 };
    std::atomic<std::uint64_t> frames { 0 };
};

std::shared_ptr<AudioEngine> startedEngine(
    PulseAudioHardware& hardware, const std::shared_ptr<Delivered>& delivered, std::uint32_t bufferFrames = 1024)
{
    std::shared_ptr<AudioEngine> engine = hardware.makeEngine();
    AudioInputNode& node = engine->inputNode();
    EXPECT_FALSE(node.installTap(bufferFrames, node.inputFormat(), [delivered](const AudioBuffer& buffer) {
        delivered->frames += buffer.frameLength();
        ++delivered->buffers;
    }));
    engine->prepare();
    EXPECT_FALSE(test::waitFor(AudioEngineCalls::start(engine)));
    EXPECT_TRUE(test::processEventsUntil([&] { return delivered->buffers > 0; }, 20000)) << "the input is heard";
    return engine;
}

TEST(PulseAudioCaptureTest, ACaptureEndsWithTheSoundServerAndTheInputRecordsAgainOnceTheServerIsBack)
{
    auto server = test::PrivatePulseAudio::start();
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
    PulseAudioHardware hardware(microphoneLoop());
    ASSERT_TRUE(inputsListed(hardware, true));
    int listChanges = 0;
    QObject::connect(&hardware, &AudioHardware::devicesChanged, [&] { ++listChanges; });

    auto delivered = std::make_shared<Delivered>();
    const std::shared_ptr<AudioEngine> engine = startedEngine(hardware, delivered);
    int changes = 0;
    engine->setConfigurationChangeHandler([&] { ++changes; });

    const test::ExpectWarning lost(QStringLiteral("Sound server connection ended"));
    ASSERT_TRUE(server->stop());
    EXPECT_TRUE(test::processEventsUntil([&] { return changes > 0 && !engine->isRunning(); }, 20000))
        << "the capture says it ended";
    ASSERT_TRUE(inputsListed(hardware, false));
    EXPECT_GT(listChanges, 0) << "the list says the input went away";
    EXPECT_EQ(lost.seen(), 1) << "said once, however long the server is away";
    EXPECT_TRUE(test::waitFor(AudioEngineCalls::stop(engine, lcRecognition())));

    ASSERT_TRUE(server->startAgain());
    ASSERT_TRUE(inputsListed(hardware, true)) << "the connection is made again";
    auto again = std::make_shared<Delivered>();
    const std::shared_ptr<AudioEngine> restarted = startedEngine(hardware, again);
    EXPECT_TRUE(restarted->isRunning());
    EXPECT_TRUE(test::waitFor(AudioEngineCalls::stop(restarted, lcRecognition())));
    EXPECT_EQ(lost.seen(), 1);
}

TEST(PulseAudioCaptureTest, AnUnpluggedInputEndsItsCaptureInsteadOfMovingItElsewhere)
{
    auto server = test::PrivatePulseAudio::start();
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
    PulseAudioHardware hardware(microphoneLoop());
    ASSERT_TRUE(inputsListed(hardware, true));
    auto delivered = std::make_shared<Delivered>();
    const std::shared_ptr<AudioEngine> engine = startedEngine(hardware, delivered);
    int changes = 0;
    engine->setConfigurationChangeHandler([&] { ++changes; });

    ASSERT_TRUE(server->unplugInput());
    EXPECT_TRUE(test::processEventsUntil([&] { return changes > 0 && !engine->isRunning(); }, 20000));
    EXPECT_TRUE(inputsListed(hardware, false)) << "an output's monitor is no microphone";
    EXPECT_TRUE(test::waitFor(AudioEngineCalls::stop(engine, lcRecognition())));
}

// The last words of a dictation sit in a buffer not yet full, or are still on their way from
// the server, when the stop comes: the stop hands them to the tap. A second client of the
// same input tells how much the server captured.
TEST(PulseAudioCaptureTest, AStopHandsTheTapWhatWasCapturedBeforeIt)
{
    auto server = test::PrivatePulseAudio::start();
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
    PulseAudioHardware hardware(microphoneLoop());
    PulseAudioHardware another(microphoneLoop());
    ASSERT_TRUE(inputsListed(hardware, true));
    ASSERT_TRUE(inputsListed(another, true));
    auto witnessed = std::make_shared<Delivered>();
    const std::shared_ptr<AudioEngine> witness = startedEngine(another, witnessed);
    const auto rate = std::uint32_t(witness->inputNode().inputFormat().sampleRate);
    // Buffers of a quarter of a second, so that one is well under way at the stop.
    const std::uint32_t bufferFrames = rate / 4;
    auto heard = std::make_shared<Delivered>();
    const std::shared_ptr<AudioEngine> engine = startedEngine(hardware, heard, bufferFrames);

    const std::uint64_t heardThen = heard->frames;
    const std::uint64_t witnessedThen = witnessed->frames;
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return witnessed->frames >= witnessedThen + bufferFrames * 3 / 5; }, 20000));
    const std::uint64_t capturedSince = witnessed->frames - witnessedThen;
    engine->stop();
    EXPECT_FALSE(engine->isRunning());
    // Either client may lag the other by a few of the server's blocks.
    EXPECT_GE(heard->frames + rate / 20, heardThen + capturedSince)
        << "delivered " << heard->frames - heardThen << " of " << capturedSince << " frames";
    EXPECT_TRUE(test::waitFor(AudioEngineCalls::stop(witness, lcRecognition())));
}

} // namespace
