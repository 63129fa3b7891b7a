#pragma once

#include "platform/MeetingAudio.h"
#include "platform/linux/PulseLoop.h"

#include <map>

namespace cantomelle {

// The meeting capture over the sound server: who plays sound from its list of playing
// streams, each put down to the process that owns a window (the stream's own process or its
// nearest ancestor), and one application's streams recorded through their outputs' monitors.
class PulseMeetingAudio final : public MeetingAudio {
public:
    static constexpr int ancestorHops = 8;

    // The processes owning a top-level window and the names the desktop gives them. Called on
    // a worker thread, so it asks the desktop over a connection of its own.
    using WindowOwners = std::function<std::map<qint64, QString>()>;

    PulseMeetingAudio(std::shared_ptr<PulseLoop> loop, WindowOwners windowOwners);

    QCoro::Task<ActiveAudioAppsSnapshot> activeApps() const override;
    QCoro::Task<std::vector<AudioApp>> windowedApps() const override;
    std::optional<double> launchDate(qint64 pid) const override;
    std::unique_ptr<MeetingAudioStream> makeStream(qint64 pid, const QString& microphone,
                                                   MeetingAudioStream::SampleHandler onSamples,
                                                   MeetingAudioStream::StopHandler onStop) override;

    // `pid` and its ancestors, nearest first, at most `ancestorHops` above it.
    static std::vector<qint64> ancestryOf(qint64 pid);

private:
    // On a worker thread: they wait for the desktop and read /proc.
    static ActiveAudioAppsSnapshot snapshotOf(const PulseLoop* loop, const WindowOwners& windowOwners, qint64 self);
    static std::vector<AudioApp> windowedAppsOf(const WindowOwners& windowOwners, qint64 self);

    std::shared_ptr<PulseLoop> m_loop;
    WindowOwners m_windowOwners;
};

} // namespace cantomelle
