#pragma once

#include "platform/MeetingAudio.h"
#include "platform/linux/PulseLoop.h"

#include <memory>

namespace cantomelle {

// One application's sound and a microphone from the sound server: a record stream on the
// microphone's source, and one on the monitor of the output the application plays to, limited
// to that application's stream (nothing is rerouted). When the application's stream moves to
// another output the server ends the monitoring stream, and it is attached again; when the
// application opens a stream later, it is attached then.
class PulseMeetingStream final : public MeetingAudioStream {
public:
    static constexpr double sampleRate = 48'000;
    static constexpr int channels = 2;
    static constexpr std::uint32_t largestBuffer = 1'024;

    // `belongs` tells, on the loop thread, whether a playing stream's process is the application's.
    PulseMeetingStream(std::shared_ptr<PulseLoop> loop, std::function<bool(qint64 pid)> belongs,
                       QString microphone, SampleHandler onSamples, StopHandler onStop);
    ~PulseMeetingStream() override;

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> flush() override;

    struct State;

private:
    std::shared_ptr<PulseLoop> m_loop;
    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
