/*
 * Scripted audio devices and engines that capture nothing themselves: the test pushes buffers into
 * the installed tap. Each engine registers with the hardware that made it and holds a reference to
 * it, so the hardware must outlive its engines. Starts, and stops of a running engine, pass
 * through gates on the hardware, where a test can hold them and see them waiting.
 */
#include "support/platform/FakeAudioHardware.h"

#include "runtime/MainThread.h"

#include <algorithm>

namespace cantomelle::test {

std::unique_ptr<AudioEngine> FakeAudioHardware::makeEngine()
{
    ++enginesMade;
    auto engine = std::make_unique<FakeAudioEngine>(*this);
    engines.push_back(engine.get());
    return engine;
}

void FakeAudioHardware::addInput(std::uint32_t id, const QString& uid, const QString& name)
{
    listed.push_back(Device{id, true, uid, name});
}

bool FakeInputNode::setCurrentDevice(std::uint32_t deviceID)
{
    if (m_script.refusesDevice)
        return false;
    // The call still succeeds when another device is read back, so a caller notices the mismatch
    // only by asking for the current device.
    m_device = m_script.readsBackDevice.value_or(deviceID);
    return true;
}

std::optional<AudioTapRefusal> FakeInputNode::installTap(std::uint32_t bufferFrames, const AudioFormat& format,
                                                         AudioTapBlock block)
{
    // The count is kept on the hardware, so it carries on across engines: with two refusals
    // scripted, the first two installations fail and the third succeeds, even on a new engine.
    if (m_hardware.tapsRefused < m_script.tapRefusals) {
        ++m_hardware.tapsRefused;
        return AudioTapRefusal{QStringLiteral("com.apple.coreaudio.avfaudio"),
                               QStringLiteral("required condition is false: format matches")};
    }
    tap = std::move(block);
    tapFrames = bufferFrames;
    tapFormat = format;
    return std::nullopt;
}

FakeAudioEngine::FakeAudioEngine(FakeAudioHardware& hardware) : m_hardware(hardware), m_node(hardware) {}

FakeAudioEngine::~FakeAudioEngine()
{
    // Joined first, since the source thread uses this engine's node and destroying a joinable
    // std::thread ends the program.
    waitForSource();
    auto& engines = m_hardware.engines;
    engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
}

void FakeAudioGate::hold()
{
    const std::lock_guard lock(m_lock);
    m_held = true;
}

void FakeAudioGate::release()
{
    {
        const std::lock_guard lock(m_lock);
        m_held = false;
    }
    m_opened.notify_all();
}

void FakeAudioGate::pass()
{
    std::unique_lock lock(m_lock);
    ++m_waiting;
    // The wait gives up the lock, which lets other threads read the waiting count or open the
    // gate. An open gate passes straight through.
    m_opened.wait(lock, [this] { return !m_held; });
    --m_waiting;
}

int FakeAudioGate::waiting() const
{
    const std::lock_guard lock(m_lock);
    return m_waiting;
}

std::optional<AudioEngineStartError> FakeAudioEngine::start()
{
    // Noted before the gate, so it can be read while the start is still held; once true it stays
    // true.
    startedOnMainThread = startedOnMainThread || isMainThread();
    m_hardware.startGate.pass();
    ++starts;
    // Read from the hardware at this moment, unlike the node's copy of the script, so a change
    // made after the engine was built still counts. A failed start is counted too.
    if (m_hardware.script.startFails)
        return AudioEngineStartError{QStringLiteral("the device is busy")};
    m_running = true;
    return std::nullopt;
}

void FakeAudioEngine::stop()
{
    const bool running = m_running;
    // A never-started engine's stop waits for nothing, so it may run anywhere.
    stoppedOnMainThread = stoppedOnMainThread || (running && isMainThread());
    if (running)
        m_hardware.stopGate.pass();
    ++stops;
    m_running = false;
}

void FakeAudioEngine::deliver(const AudioBuffer& buffer)
{
    if (m_node.tap)
        m_node.tap(buffer);
}

void FakeAudioEngine::playOnSourceThread(std::vector<std::shared_ptr<AudioBuffer>> buffers)
{
    // An earlier playback must finish first, because assigning over a joinable std::thread ends
    // the program.
    waitForSource();
    m_source = std::thread([this, buffers = std::move(buffers)] {
        for (const auto& buffer : buffers)
            deliver(*buffer);
    });
}

void FakeAudioEngine::waitForSource()
{
    if (m_source.joinable())
        m_source.join();
}

void FakeAudioEngine::changeConfiguration()
{
    if (m_onChange)
        m_onChange();
}

void FakeAudioEngine::loseDevice()
{
    // Cleared before the handler runs, so the handler already sees an engine that is not running.
    m_running = false;
    if (m_onChange)
        m_onChange();
}

} // namespace cantomelle::test
