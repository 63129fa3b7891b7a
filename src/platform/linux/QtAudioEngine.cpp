/*
 * Captures a microphone with the caller on one thread and the audio source on another. prepare()
 * copies the node's device and format, start() has a new QtCaptureWorker open them on m_thread,
 * and the worker delivers buffers to the tap slot it shares with the node. stop() closes the
 * source there before it ends the thread. Device changes and a source that stops by itself both
 * end in the configuration change handler.
 */
#include "platform/linux/QtAudioEngine.h"

#include "platform/linux/QtAudioHardware.h"
#include "platform/linux/QtCaptureWorker.h"

#include <QMediaDevices>

namespace cantomelle {

namespace {
AudioFormat formatOf(const QAudioDevice& device)
{
    if (device.isNull())
        return AudioFormat{};
    const QAudioFormat preferred = device.preferredFormat();
    // Int16 serves for whatever Qt prefers beyond float and 32-bit integer, so a device that
    // prefers 8-bit samples is captured as int16.
    AudioFormat format{AudioSampleType::int16, double(preferred.sampleRate()), preferred.channelCount(), true};
    if (preferred.sampleFormat() == QAudioFormat::Float)
        format.sampleType = AudioSampleType::float32;
    else if (preferred.sampleFormat() == QAudioFormat::Int32)
        format.sampleType = AudioSampleType::int32;
    return format;
}
} // namespace

QtAudioInputNode::QtAudioInputNode(QtAudioHardware& hardware) : m_hardware(hardware) {}

bool QtAudioInputNode::setCurrentDevice(std::uint32_t deviceID)
{
    auto found = m_hardware.device(deviceID);
    if (!found)
        return false;
    m_device = *found;
    return true;
}

std::optional<std::uint32_t> QtAudioInputNode::currentDevice() const
{
    const QAudioDevice current = device();
    if (current.isNull())
        return std::nullopt;
    return m_hardware.idOf(current);
}

QAudioDevice QtAudioInputNode::device() const
{
    return m_device.value_or(QMediaDevices::defaultAudioInput());
}

AudioFormat QtAudioInputNode::inputFormat() const
{
    return formatOf(device());
}

std::optional<AudioTapRefusal> QtAudioInputNode::installTap(std::uint32_t bufferFrames, const AudioFormat& format,
                                                            AudioTapBlock block)
{
    if (m_tap->installed())
        return AudioTapRefusal{QStringLiteral("com.cantomelle.audio"), QStringLiteral("a tap is already installed")};
    if (!(format == inputFormat()) || bufferFrames == 0)
        return AudioTapRefusal{QStringLiteral("com.cantomelle.audio"),
                               QStringLiteral("the format does not match the input device")};
    m_tap->install(std::move(block));
    m_tapFrames = bufferFrames;
    return std::nullopt;
}

void QtAudioInputNode::removeTap()
{
    // A running capture thread delivers through the same slot, so it stops here too.
    m_tap->clear();
}

QtAudioEngine::QtAudioEngine(QtAudioHardware& hardware) : m_hardware(hardware), m_node(hardware)
{
    QObject::connect(&hardware, &AudioHardware::devicesChanged, &m_context, [this] { configurationChanged(); });
}

QtAudioEngine::~QtAudioEngine()
{
    stop();
}

void QtAudioEngine::prepare()
{
    m_device = m_node.device();
    m_format = m_node.inputFormat();
}

std::optional<AudioEngineStartError> QtAudioEngine::start()
{
    if (m_running)
        return std::nullopt;
    const QAudioDevice device = m_device;
    // A start() with no prepare() before it also ends here, since m_device is null until then.
    if (device.isNull())
        return AudioEngineStartError{QStringLiteral("No input device is available.")};
    m_worker = std::make_unique<QtCaptureWorker>();
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    bool opened = false;
    const AudioFormat format = m_format;
    // Blocking until the open is done keeps the locals captured by reference alive and lets
    // `opened` be read right after.
    QMetaObject::invokeMethod(
        m_worker.get(),
        [&] {
            // With no tap size set, 1024 frames are used. The notice runs on the capture thread
            // and is queued to m_context: a handler that called stop() directly from there would
            // wait on its own thread forever.
            opened = m_worker->open(device, format, m_node.tapFrames() ? m_node.tapFrames() : 1024, m_node.tap(), [this] {
                m_running = false;
                QMetaObject::invokeMethod(&m_context, [this] { configurationChanged(); }, Qt::QueuedConnection);
            });
        },
        Qt::BlockingQueuedConnection);
    if (!opened) {
        stop();
        return AudioEngineStartError{QStringLiteral("The input device could not be opened.")};
    }
    m_running = true;
    return std::nullopt;
}

void QtAudioEngine::stop()
{
    m_running = false;
    // A source that stopped by itself clears only m_running, so the worker, not the flag, tells
    // whether there is something to close.
    if (!m_worker)
        return;
    if (m_thread.isRunning()) {
        QMetaObject::invokeMethod(m_worker.get(), [this] { m_worker->close(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Deleted only once the thread has ended, so no capture code can still be running in it.
    m_worker.reset();
}

void QtAudioEngine::configurationChanged()
{
    if (m_onChange)
        m_onChange();
}

} // namespace cantomelle
