#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace cantomelle::test {

// A PulseAudio server of the test process's own, with a null output "cues" whose monitor is
// offered as the input "cuemic", so a test hears what it plays (or, with `withInput` false,
// only the output and its monitor). The process's sound clients are pointed at it; start it
// before anything in the process touches Qt Multimedia.
class PrivatePulseAudio {
public:
    // Nothing when the server cannot be started here (for example, it is not installed).
    static std::unique_ptr<PrivatePulseAudio> start(bool withInput = true);
    ~PrivatePulseAudio();

    static constexpr const char* kInputId = "cuemic";

private:
    PrivatePulseAudio() = default;
    bool waitUntilReady();

    QTemporaryDir m_runtimeFolder;
    QProcess m_server;
};

} // namespace cantomelle::test
