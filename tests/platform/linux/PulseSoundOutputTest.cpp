#include "platform/linux/QtSoundOutput.h"
#include "../SoundOutputContract.h"
#include "PrivatePulseAudio.h"
#include "support/SkipWhenMissing.h"
#include "support/WaveFixtures.h"

#include <QAudioSource>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace cantomelle::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, SoundOutputContract, QtSoundOutput);

namespace {

constexpr int kRate = 44100;
constexpr int kToneAmplitude = 20000;

// 0.2 s of 440 Hz.
QByteArray toneWave()
{
    std::vector<qint16> samples;
    for (int i = 0; i < kRate / 5; ++i)
        samples.push_back(qint16(std::lround(kToneAmplitude * std::sin(2 * std::numbers::pi * 440 * i / kRate))));
    return pcm16Wave(samples, kRate);
}

// Records from the private server's input, which carries what its output plays.
class Listener {
public:
    explicit Listener(const QAudioDevice& input)
    {
        QAudioFormat format;
        format.setSampleRate(kRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        m_source = std::make_unique<QAudioSource>(input, format);
        m_device = m_source->start();
        QObject::connect(m_device, &QIODevice::readyRead, [this] { take(); });
    }

    // The peak of the next sound heard, once it has ended with 0.1 s of silence; 0 when none
    // is heard within the deadline. The audio server runs in real time, so this waits for it.
    int nextPeak()
    {
        m_peak = 0;
        m_quietAfterSound = 0;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        deadline.start(10000);
        m_loop.exec();
        return m_quietAfterSound >= kRate / 10 ? m_peak : 0;
    }

private:
    void take()
    {
        const QByteArray bytes = m_device->readAll();
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const int sample = std::abs(int(qFromLittleEndian<qint16>(bytes.constData() + i)));
            if (sample > 1000) {
                m_peak = std::max(m_peak, sample);
                m_quietAfterSound = 0;
            } else if (m_peak > 0) {
                ++m_quietAfterSound;
            }
        }
        if (m_quietAfterSound >= kRate / 10)
            m_loop.quit();
    }

    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_device = nullptr;
    QEventLoop m_loop;
    int m_peak = 0;
    int m_quietAfterSound = 0;
};

class QtSoundPlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = PrivatePulseAudio::start(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server)
            CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server could be started here");
        for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
            if (device.id() == PrivatePulseAudio::kInputId)
                m_input = device;
        }
        ASSERT_FALSE(m_input.isNull()) << "the private server's input is not offered";
    }

    static inline std::unique_ptr<PrivatePulseAudio> s_server;
    QAudioDevice m_input;
};

TEST_F(QtSoundPlaybackTest, PlaysAtItsVolumeAndAgainFromTheStart)
{
    Listener listener(m_input);
    QtSoundOutput output;
    auto sound = output.makeSound(toneWave());
    ASSERT_TRUE(sound);
    sound->setVolume(0.85f);
    sound->play();
    const int expected = int(std::lround(kToneAmplitude * 0.85));
    EXPECT_NEAR(listener.nextPeak(), expected, expected / 50);

    sound->stop();
    sound->play();
    EXPECT_NEAR(listener.nextPeak(), expected, expected / 50) << "a finished sound plays again";
}

} // namespace

} // namespace cantomelle::test
