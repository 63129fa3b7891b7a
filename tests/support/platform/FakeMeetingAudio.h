#pragma once

#include "platform/MeetingAudio.h"
#include "runtime/OneShot.h"

#include <map>
#include <optional>

namespace cantomelle::test {

class FakeMeetingStream;

// A sound server the test scripts: who plays sound, who has a window, which processes run;
// every stream made stays reachable through `streams`.
class FakeMeetingAudio final : public MeetingAudio {
public:
    // Answered at once, unless the test holds the lists until `answerHeldLists`.
    QCoro::Task<ActiveAudioAppsSnapshot> activeApps() const override;
    QCoro::Task<std::vector<AudioApp>> windowedApps() const override;
    std::optional<double> launchDate(qint64 pid) const override;
    std::unique_ptr<MeetingAudioStream> makeStream(qint64 pid, const QString& microphone,
                                                   MeetingAudioStream::SampleHandler onSamples,
                                                   MeetingAudioStream::StopHandler onStop) override;

    // A process that runs and has a window.
    void launch(qint64 pid, const QString& name, double launchDate = 1);

    ActiveAudioAppsSnapshot playing;
    std::vector<AudioApp> windowed;
    std::map<qint64, double> running;
    std::optional<MeetingAudioError> startFails;
    // Runs as the windows are read (between the two snapshots of a start).
    std::function<void()> onWindowsRead;
    std::vector<FakeMeetingStream*> streams; // not owned
    mutable int snapshots = 0;
    // Lists asked for while held wait for `answerHeldLists`, which gives each what the fields
    // hold then.
    bool holdLists = false;
    void answerHeldLists();
    // Answers only the list asked for last, the others staying held.
    void answerNewestHeldList();
    // Stops of every stream made, also of those gone.
    int streamStops = 0;

private:
    QCoro::Task<void> waitWhileHeld() const;

    mutable std::vector<OneShot<>> m_held;
};

class FakeMeetingStream final : public MeetingAudioStream {
public:
    FakeMeetingStream(FakeMeetingAudio& audio, qint64 pid, QString microphone, SampleHandler onSamples,
                      StopHandler onStop);
    ~FakeMeetingStream() override;

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> flush() override;

    // Hands a buffer to the capture on the calling thread, as the server's thread would.
    void deliver(Output output, const AudioBuffer& buffer, Seconds firstFrame) { onSamples(output, buffer, firstFrame); }
    // The server ended the stream.
    void failBy(const QString& description) { onStop(std::make_exception_ptr(MeetingAudioError{description})); }

    qint64 pid;
    QString microphone;
    SampleHandler onSamples;
    StopHandler onStop;
    int starts = 0;
    int stops = 0;
    int flushes = 0;

private:
    FakeMeetingAudio& m_audio;
};

} // namespace cantomelle::test
