#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace cantomelle::test {

// A PulseAudio server of the test process's own, with a null output "cues" whose monitor is
// offered as the input "cuemic", so a test hears what it plays (or, with `withInput` false,
// only the output and its monitor). The process's sound clients, and the programs it starts,
// are pointed at it.
class PrivatePulseAudio {
public:
    // Nothing when the server cannot be started here (for example, it is not installed).
    static std::unique_ptr<PrivatePulseAudio> start(bool withInput = true);
    ~PrivatePulseAudio();

    static constexpr const char* kInputId = "cuemic";

    // The server ends, as in a crash or a restart of it; false when it would not.
    bool stop();
    // The server starts again at the same address, with the same devices.
    bool startAgain();
    // The input goes away, as an unplugged microphone does.
    bool unplugInput();

private:
    PrivatePulseAudio() = default;
    bool launch();
    bool waitUntilReady();

    QTemporaryDir m_runtimeFolder;
    QStringList m_arguments;
    QProcess m_server;
    QMetaObject::Connection m_drain;
};

} // namespace cantomelle::test
