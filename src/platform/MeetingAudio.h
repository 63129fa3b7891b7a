#pragma once

#include "platform/AudioBuffer.h"
#include "runtime/Clock.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// An application that plays sound, as the sound server and the desktop know it.
struct AudioApp {
    qint64 pid = 0;
    QString name;

    bool operator==(const AudioApp&) const = default;
};

// Who plays sound now: no process twice, sorted by name. Uncertain when some sound could not
// be put down to an application with a window, so the list may miss the one meant.
struct ActiveAudioAppsSnapshot {
    std::vector<AudioApp> apps;
    bool uncertain = false;
};

// The sound server's error that ended a meeting stream.
struct MeetingAudioError {
    QString description;
};

// One capture of an application's sound beside a microphone, on a thread of the sound
// server's client: both outputs arrive there, one buffer at a time in arrival order.
class MeetingAudioStream {
public:
    enum class Output { app, microphone };
    // On the capture thread; `firstFrame` is the buffer's first frame on the clock's time line.
    using SampleHandler = std::function<void(Output output, const AudioBuffer& buffer, Seconds firstFrame)>;
    // On any thread, at most once: the server ended the stream.
    using StopHandler = std::function<void(std::exception_ptr error)>;

    virtual ~MeetingAudioStream() = default;

    // Resume on the main thread. Start returns once both outputs flow, or throws
    // MeetingAudioError; stop returns once neither delivers any more.
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
    // Resumes on the main thread once every buffer delivered before the call has been handled.
    virtual QCoro::Task<void> flush() = 0;
};

// The sound server as the meeting capture sees it. Main thread; nothing here waits for the
// server or the desktop: the lists are worked out away from the main thread and awaited.
class MeetingAudio {
public:
    // How long a list may take before it is given up on.
    static constexpr Seconds lookupBudget{2.0};

    virtual ~MeetingAudio() = default;

    // The applications playing sound now (this process left out); a lookup that is given up
    // on answers an empty, uncertain snapshot.
    virtual QCoro::Task<ActiveAudioAppsSnapshot> activeApps() const = 0;
    // The applications with a window (this process left out), by name; none when the lookup
    // is given up on.
    virtual QCoro::Task<std::vector<AudioApp>> windowedApps() const = 0;
    // When the process started (seconds since 2001-01-01 UTC); nothing once it is gone.
    virtual std::optional<double> launchDate(qint64 pid) const = 0;
    // The application of `pid` records through `microphone` (the input device's UID): its
    // sound alone, nothing rerouted.
    virtual std::unique_ptr<MeetingAudioStream> makeStream(qint64 pid, const QString& microphone,
                                                           MeetingAudioStream::SampleHandler onSamples,
                                                           MeetingAudioStream::StopHandler onStop)
        = 0;
};

} // namespace cantomelle
