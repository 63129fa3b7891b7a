#include "platform/linux/PulseLoop.h"
#include "platform/linux/PulseSoundOutput.h"
#include "../SoundOutputContract.h"
#include "PrivatePulseAudio.h"
#include "runtime/Logging.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"
#include "support/Warnings.h"
#include "support/WaveFixtures.h"

#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace cantomelle::test {

namespace {

// The program's connection to the sound server, which the microphone shares.
std::shared_ptr<PulseLoop> soundServer()
{
    return PulseLoop::start(QStringLiteral("Cantomelle tests"), PulseLoop::Follow::inputs, "microphone", lcRecognition());
}

// The output on a sound server of its own, so that it connects as it does in use.
class PulseSoundOutputOnItsServer final : public SoundOutput {
public:
    std::unique_ptr<Sound> makeSound(const QByteArray& waveBytes) override { return m_output.makeSound(waveBytes); }

private:
    std::unique_ptr<PrivatePulseAudio> m_server = PrivatePulseAudio::start();
    PulseSoundOutput m_output { soundServer() };
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Pulse, SoundOutputContract, PulseSoundOutputOnItsServer);

namespace {

constexpr int kRate = 44100;
constexpr int kToneAmplitude = 20000;
constexpr int kTimeoutMs = 20000;

// 0.2 s of 440 Hz.
QByteArray toneWave()
{
    std::vector<qint16> samples;
    for (int i = 0; i < kRate / 5; ++i)
        samples.push_back(qint16(std::lround(kToneAmplitude * std::sin(2 * std::numbers::pi * 440 * i / kRate))));
    return pcm16Wave(samples, kRate);
}

// Records the private server's input, which carries what its output plays, through the
// server's own recording tool: a client of its own, which a restart of the server ends.
class Listener {
public:
    Listener()
    {
        m_recorder.setProgram(QStringLiteral("parec"));
        m_recorder.setArguments({ QStringLiteral("--device=%1").arg(QLatin1String(PrivatePulseAudio::kInputId)),
            QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"),
            QStringLiteral("--latency-msec=20") });
        m_recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_recorder, &QProcess::readyReadStandardOutput, [this] { take(); });
    }

    ~Listener()
    {
        m_recorder.kill();
        m_recorder.waitForFinished(kTimeoutMs);
    }

    // Once samples arrive, the recording runs.
    bool start()
    {
        m_recorder.start();
        return m_recorder.waitForStarted(kTimeoutMs) && processEventsUntil([&] { return m_samples > 0; }, kTimeoutMs);
    }

    // The peak of the next sound heard, once it has ended with 0.1 s of silence; 0 when none
    // came within `timeoutMs`. The server plays in real time, so this waits for it.
    int nextPeak(int timeoutMs = kTimeoutMs)
    {
        m_peak = 0;
        m_quietAfterSound = 0;
        processEventsUntil([&] { return m_quietAfterSound >= kRate / 10; }, timeoutMs);
        return m_quietAfterSound >= kRate / 10 ? m_peak : 0;
    }

private:
    void take()
    {
        m_partial += m_recorder.readAllStandardOutput();
        const qsizetype whole = m_partial.size() / 2 * 2;
        for (qsizetype i = 0; i < whole; i += 2) {
            const int sample = std::abs(int(qFromLittleEndian<qint16>(m_partial.constData() + i)));
            ++m_samples;
            if (sample > 1000) {
                m_peak = std::max(m_peak, sample);
                m_quietAfterSound = 0;
            } else if (m_peak > 0) {
                ++m_quietAfterSound;
            }
        }
        m_partial.remove(0, whole);
    }

    QProcess m_recorder;
    QByteArray m_partial;
    qint64 m_samples = 0;
    int m_peak = 0;
    int m_quietAfterSound = 0;
};

// Plays until the sound is heard: the output's connection comes up on its own time.
int peakOnceConnected(Sound& sound, Listener& listener)
{
    int peak = 0;
    processEventsUntil(
        [&] {
            sound.play();
            peak = listener.nextPeak(1500);
            return peak > 0;
        },
        kTimeoutMs);
    return peak;
}

class PulseSoundPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = PrivatePulseAudio::start();
        if (!server)
            CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server could be started here");
        listener = std::make_unique<Listener>();
        ASSERT_TRUE(listener->start()) << "the private server's input can be recorded";
    }

    std::unique_ptr<PrivatePulseAudio> server;
    std::unique_ptr<Listener> listener;
};

TEST_F(PulseSoundPlaybackTest, PlaysAtItsVolumeAndAgainFromTheStart)
{
    PulseSoundOutput output(soundServer());
    auto sound = output.makeSound(toneWave());
    ASSERT_TRUE(sound);
    sound->setVolume(0.85f);
    const int expected = int(std::lround(kToneAmplitude * 0.85));
    EXPECT_NEAR(peakOnceConnected(*sound, *listener), expected, expected / 50);

    sound->stop();
    sound->play();
    EXPECT_NEAR(listener->nextPeak(), expected, expected / 50) << "a finished sound plays again";
}

TEST_F(PulseSoundPlaybackTest, PlaysAgainOnceTheSoundServerIsBackAfterARestart)
{
    PulseSoundOutput output(soundServer());
    auto sound = output.makeSound(toneWave());
    ASSERT_TRUE(sound);
    ASSERT_GT(peakOnceConnected(*sound, *listener), 0);

    const ExpectWarning lost(QStringLiteral("Sound server connection ended"));
    listener.reset();
    ASSERT_TRUE(server->stop());
    // Played while the server is away: nothing to hear, and nothing breaks.
    sound->play();
    ASSERT_TRUE(server->startAgain());
    listener = std::make_unique<Listener>();
    ASSERT_TRUE(listener->start());
    EXPECT_GT(peakOnceConnected(*sound, *listener), 0) << "the sound is heard again without a new output";
}

} // namespace

} // namespace cantomelle::test
