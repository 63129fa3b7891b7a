/*
 * Answers the meeting capture from fields a test fills in, and can make the app lists wait. Both
 * list calls pass through the same gate, which parks each caller while the lists are held, and
 * they read their fields only once it lets them through. Streams belong to whoever asked for them;
 * the audio object keeps plain pointers, which each stream removes as it is destroyed, so the
 * audio object must outlive its streams.
 */
#include "support/platform/FakeMeetingAudio.h"

#include <algorithm>

namespace cantomelle::test {

QCoro::Task<ActiveAudioAppsSnapshot> FakeMeetingAudio::activeApps() const
{
    ++snapshots;
    co_await waitWhileHeld();
    co_return playing;
}

QCoro::Task<std::vector<AudioApp>> FakeMeetingAudio::windowedApps() const
{
    co_await waitWhileHeld();
    // The hook runs before the list is copied, so windows it adds or removes show in this answer.
    if (onWindowsRead)
        onWindowsRead();
    co_return windowed;
}

QCoro::Task<void> FakeMeetingAudio::waitWhileHeld() const
{
    if (!holdLists)
        co_return;
    const OneShot<> released;
    // Copies share one completion: the test completes the one in the list, and the local one
    // wakes.
    m_held.push_back(released);
    co_await released;
}

void FakeMeetingAudio::answerHeldLists()
{
    // Cleared first, and the list emptied before anyone wakes, since a woken caller may ask for a
    // list again straight away; that request is then answered at once.
    holdLists = false;
    for (const OneShot<>& released : std::exchange(m_held, {}))
        released.complete();
}

void FakeMeetingAudio::answerNewestHeldList()
{
    if (m_held.empty())
        return;
    const OneShot<> newest = m_held.back();
    m_held.pop_back();
    newest.complete();
}

std::optional<double> FakeMeetingAudio::launchDate(qint64 pid) const
{
    const auto process = running.find(pid);
    return process == running.end() ? std::nullopt : std::optional(process->second);
}

std::unique_ptr<MeetingAudioStream> FakeMeetingAudio::makeStream(qint64 pid, const QString& microphone,
                                                                 MeetingAudioStream::SampleHandler onSamples,
                                                                 MeetingAudioStream::StopHandler onStop)
{
    auto stream = std::make_unique<FakeMeetingStream>(*this, pid, microphone, std::move(onSamples), std::move(onStop));
    streams.push_back(stream.get());
    return stream;
}

void FakeMeetingAudio::launch(qint64 pid, const QString& name, double launchDate)
{
    running[pid] = launchDate;
    windowed.push_back(AudioApp{pid, name});
}

FakeMeetingStream::FakeMeetingStream(FakeMeetingAudio& audio, qint64 pid, QString microphone, SampleHandler onSamples,
                                     StopHandler onStop)
    : pid(pid), microphone(std::move(microphone)), onSamples(std::move(onSamples)), onStop(std::move(onStop)),
      m_audio(audio)
{
}

FakeMeetingStream::~FakeMeetingStream()
{
    auto& streams = m_audio.streams;
    streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
}

QCoro::Task<void> FakeMeetingStream::start()
{
    ++starts;
    if (m_audio.startFails)
        throw *m_audio.startFails;
    co_return;
}

QCoro::Task<void> FakeMeetingStream::stop()
{
    ++stops;
    ++m_audio.streamStops;
    co_return;
}

QCoro::Task<void> FakeMeetingStream::flush()
{
    ++flushes;
    co_return;
}

} // namespace cantomelle::test
