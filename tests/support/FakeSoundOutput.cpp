/*
 * Makes sounds that play nothing and write their volume, play and stop calls to a log shared with
 * the output. Each sound carries its index into the list of made sounds, which is how a play call
 * is traced back to its bytes.
 */
#include "support/FakeSoundOutput.h"

#include "platform/WaveAudio.h"

namespace cantomelle::test {

namespace {

class FakeSound final : public Sound {
public:
    FakeSound(std::shared_ptr<FakeSoundOutput::Log> log, int index) : m_log(std::move(log)), m_index(index) { }

    void setVolume(float volume) override { m_log->calls.push_back(FakeSoundOutput::volume(m_index, volume)); }
    void play() override { m_log->calls.push_back(FakeSoundOutput::play(m_index)); }
    void stop() override { m_log->calls.push_back(FakeSoundOutput::stop(m_index)); }

private:
    std::shared_ptr<FakeSoundOutput::Log> m_log;
    int m_index;
};

} // namespace

std::unique_ptr<Sound> FakeSoundOutput::makeSound(const QByteArray& waveBytes)
{
    // Noted before the check, so refused bytes show up here but take no index: if the first of two
    // offers is refused, the second becomes sound 0.
    m_log->offered.push_back(waveBytes);
    if (refuseEverything || !WaveAudio::read(waveBytes))
        return nullptr;
    m_log->made.push_back(waveBytes);
    return std::make_unique<FakeSound>(m_log, int(m_log->made.size()) - 1);
}

std::vector<QByteArray> FakeSoundOutput::playedBytes() const
{
    std::vector<QByteArray> played;
    for (const Call& call : m_log->calls) {
        if (call.kind == Call::Kind::play)
            played.push_back(m_log->made[std::size_t(call.sound)]);
    }
    return played;
}

} // namespace cantomelle::test
