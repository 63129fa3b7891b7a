/*
 * Records from a PulseAudio source and hands the sound to the input node's tap in buffers of a
 * fixed frame count. prepare() stores the source name and format that the next start() uses;
 * start() and stop() then post their work to the loop thread and block until it is done or
 * `serverLimit` has passed. The stream belongs to a Capture, which shares the tap slot, the
 * running flag and the notice with the engine through shared pointers. A capture that ends by
 * itself reports through that notice on the main thread, as does a change of devices.
 */
#include "platform/linux/PulseAudioEngine.h"

#include "platform/linux/PulseAudioHardware.h"
#include "runtime/MainThread.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <optional>

namespace cantomelle {

namespace {

using Opening = std::promise<std::optional<QString>>;

// Gives nothing for a format the stream cannot deliver into one block of memory: append() copies
// raw bytes to data(0), so planar sound passes only with a single channel, where both layouts are
// the same.
std::optional<pa_sample_spec> sampleFormatOf(const AudioFormat& format)
{
    pa_sample_spec pulseFormat { PA_SAMPLE_INVALID, std::uint32_t(format.sampleRate), std::uint8_t(format.channels) };
    switch (format.sampleType) {
    case AudioSampleType::int16:
        pulseFormat.format = PA_SAMPLE_S16LE;
        break;
    case AudioSampleType::int32:
        pulseFormat.format = PA_SAMPLE_S32LE;
        break;
    case AudioSampleType::float32:
        pulseFormat.format = PA_SAMPLE_FLOAT32LE;
        break;
    case AudioSampleType::float64:
        return std::nullopt;
    }
    if (!format.interleaved && format.channels != 1)
        return std::nullopt;
    return pa_sample_spec_valid(&pulseFormat) ? std::optional(pulseFormat) : std::nullopt;
}

} // namespace

// Everything below runs on the loop thread with the loop locked.
struct PulseAudioEngine::Capture : std::enable_shared_from_this<Capture> {
    PulseLoop* loop = nullptr;
    std::shared_ptr<TapSlot> tap;
    std::shared_ptr<std::atomic<bool>> running;
    std::shared_ptr<Notice> notice;
    std::unique_ptr<AudioBuffer> buffer;
    // Stays below the size of a full buffer between calls, because append() delivers and resets as
    // soon as the buffer is full.
    std::size_t filledBytes = 0;
    pa_stream* stream = nullptr;
    // The promise start() waits on; null once it has been answered.
    std::shared_ptr<Opening> opening;
    int listener = 0;
    bool ended = false;
    // Bytes taken from the stream since it opened.
    std::uint64_t readBytes = 0;
    // At stop: what is still to be read, and what ends the wait for it.
    struct Drain {
        // The callbacks carry a bare `this` and stop() has already let go of m_capture, so the
        // capture holds itself until end().
        std::shared_ptr<Capture> keptAlive;
        std::function<void()> done;
        pa_usec_t stoppedAt = 0;
        // The value of readBytes at which the sound from before the stop has been read; empty
        // until the server's timing arrives, so read() cannot finish the drain early.
        std::optional<std::uint64_t> untilBytes;
        pa_operation* timing = nullptr;
        pa_time_event* limit = nullptr;
    };
    std::optional<Drain> drain;

    // Each failure here answers `opened` at once; otherwise the answer comes later from
    // streamChanged().
    void open(const QString& source, const AudioFormat& format, std::uint32_t frames, std::shared_ptr<Opening> opened)
    {
        opening = std::move(opened);
        const std::optional<pa_sample_spec> sampleFormat = sampleFormatOf(format);
        if (!loop->isConnected() || !sampleFormat || frames == 0) {
            answer(loop->isConnected() ? QStringLiteral("the format cannot be recorded") : loop->lastError());
            return;
        }
        buffer = std::make_unique<AudioBuffer>(format, frames);
        // The loop keeps this listener, so a strong pointer in it would keep the capture alive
        // until end() removes it.
        listener = loop->addListener([weak = weak_from_this()] {
            if (const auto capture = weak.lock())
                capture->serverChanged();
        });
        stream = pa_stream_new(loop->context(), "Microphone", &*sampleFormat, nullptr);
        if (!stream) {
            answer(loop->lastError());
            end();
            return;
        }
        pa_stream_set_state_callback(stream, streamChanged, this);
        pa_stream_set_read_callback(stream, readable, this);
        pa_buffer_attr attributes {};
        attributes.maxlength = std::uint32_t(-1);
        // Asks for fragments of one tap buffer: 1024 frames of 4 bytes give 4096 bytes.
        attributes.fragsize = frames * std::uint32_t(format.bytesPerBufferFrame());
        // An input that goes away ends the capture instead of moving it to another one: the
        // recorder decides where to follow.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        // Success means only that the request was sent; whether the source opened is known when
        // the state changes.
        if (pa_stream_connect_record(stream, source.toUtf8().constData(), &attributes, flags) < 0) {
            answer(loop->lastError());
            end();
        }
    }

    void answer(std::optional<QString> error)
    {
        // Emptying `opening` first makes the first answer the one that counts, since setting a
        // promise twice throws.
        if (const auto opened = std::exchange(opening, nullptr))
            opened->set_value(std::move(error));
    }

    static void streamChanged(pa_stream* stream, void* userdata)
    {
        auto& capture = *static_cast<Capture*>(userdata);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            *capture.running = true;
            // The running flag is set before this wakes start(), so the engine already counts as
            // running when start() returns.
            capture.answer(std::nullopt);
            return;
        // end() detaches this callback before it disconnects, so the engine's own stop does not
        // arrive here.
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            capture.stopped();
            return;
        default:
            return;
        }
    }

    void serverChanged()
    {
        if (!loop->isConnected())
            stopped();
    }

    // The capture ended without being asked to: the server or the input went away.
    void stopped()
    {
        if (ended)
            return;
        // A stream that failed while opening was not running yet: start() gets the error as its
        // answer and the handler is not called.
        const bool wasRunning = running->exchange(false);
        answer(loop->lastError());
        end();
        if (!wasRunning)
            return;
        // Holds the notice, not the capture, and looks up the handler on the main thread, so a
        // handler cleared in the meantime is not called.
        postToMain([notice = notice] {
            if (notice->handler)
                notice->handler();
        });
    }

    // Reads what the server captured before `stoppedAt` (its latency then, less the time
    // since), hands the last part of a buffer to the tap and ends; at most `limit` later, so
    // a server that stopped answering cannot hold the stop.
    void drainThenEnd(pa_usec_t stoppedAt, pa_usec_t limit, std::function<void()> done)
    {
        // stop() waits for `done`, so it is called even when there is nothing to drain.
        if (ended || !stream || pa_stream_get_state(stream) != PA_STREAM_READY) {
            end();
            done();
            return;
        }
        drain = Drain { shared_from_this(), std::move(done), stoppedAt, std::nullopt, nullptr, nullptr };
        drain->limit = pa_context_rttime_new(loop->context(), pa_rtclock_now() + limit, drainLimitReached, this);
        drain->timing = pa_stream_update_timing_info(stream, timingUpdated, this);
        // Without the timing there is no target, and without the timer no bound on the wait, so
        // the drain ends with what was already read.
        if (!drain->timing || !drain->limit)
            finishDrain();
        else
            read(stream);
    }

    static void timingUpdated(pa_stream* stream, int success, void* userdata)
    {
        auto& capture = *static_cast<Capture*>(userdata);
        if (!capture.drain)
            return;
        // Cleared so that end() does not cancel and release the finished operation again.
        pa_operation_unref(std::exchange(capture.drain->timing, nullptr));
        pa_usec_t latency = 0;
        int negative = 0;
        if (!success || pa_stream_get_latency(stream, &latency, &negative) < 0 || negative) {
            capture.finishDrain();
            return;
        }
        const pa_usec_t now = pa_rtclock_now();
        // The min() keeps the unsigned subtraction from wrapping when `stoppedAt` is later than
        // `now`.
        const pa_usec_t since = now - std::min(capture.drain->stoppedAt, now);
        const pa_usec_t beforeStop = latency > since ? latency - since : 0;
        // With a latency of 30 ms and the stop 10 ms ago, 20 ms are still wanted: 1920 more bytes
        // for 16-bit mono at 48000 Hz.
        capture.drain->untilBytes = capture.readBytes + pa_usec_to_bytes(beforeStop, pa_stream_get_sample_spec(stream));
        capture.read(stream);
    }

    static void drainLimitReached(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
    {
        static_cast<Capture*>(userdata)->finishDrain();
    }

    void finishDrain()
    {
        deliverPartialBuffer();
        end();
    }

    void deliverPartialBuffer()
    {
        const std::size_t frameBytes = buffer ? buffer->format().bytesPerBufferFrame() : 0;
        // Less than one whole frame is dropped; above that the division rounds down, so 1002 bytes
        // of 4-byte frames deliver 250 frames.
        if (frameBytes == 0 || filledBytes < frameBytes)
            return;
        buffer->setFrameLength(std::uint32_t(filledBytes / frameBytes));
        tap->deliver(*buffer);
        filledBytes = 0;
    }

    // Releases everything on every way out. It may run again, as drainThenEnd() does on an ended
    // capture: each handle is swapped out when released, so the second call finds none.
    void end()
    {
        ended = true;
        *running = false;
        // Has an effect only if the opening was still unanswered.
        answer(QStringLiteral("the capture was stopped"));
        if (listener)
            loop->removeListener(std::exchange(listener, 0));
        // The drain's self-reference goes last, once nothing here is touched any more.
        std::optional<Drain> drained = std::exchange(drain, std::nullopt);
        if (drained && drained->timing) {
            // Cancelled so that timingUpdated() is not called for a capture that may be gone.
            pa_operation_cancel(drained->timing);
            pa_operation_unref(drained->timing);
        }
        if (drained && drained->limit)
            loop->api()->time_free(drained->limit);
        if (stream) {
            // Detached before the disconnect, whose state change would otherwise lead back into
            // stopped().
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            const pa_stream_state_t state = pa_stream_get_state(stream);
            if (state == PA_STREAM_READY || state == PA_STREAM_CREATING)
                pa_stream_disconnect(stream);
            pa_stream_unref(std::exchange(stream, nullptr));
        }
        // Comes after the stream is released, so stop() wakes to a closed input.
        if (drained)
            drained->done();
    }

    static void readable(pa_stream* stream, std::size_t, void* userdata)
    {
        static_cast<Capture*>(userdata)->read(stream);
    }

    void read(pa_stream* readFrom)
    {
        while (!ended && pa_stream_readable_size(readFrom) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            // A stream that cannot be read is given up on at once, not read again and again.
            if (pa_stream_peek(readFrom, &data, &bytes) < 0) {
                stopped();
                return;
            }
            // Nothing was peeked, and pa_stream_drop() must not be called then.
            if (bytes == 0)
                return;
            // A hole in the recording has a length but no data: nothing is copied, yet it counts
            // in readBytes, as the drain's target is a position in the stream.
            if (data)
                append(static_cast<const char*>(data), bytes);
            readBytes += bytes;
            pa_stream_drop(readFrom);
        }
        // Has to stay the last step, since finishing the drain can release the last reference to
        // this capture.
        if (!ended && drain && drain->untilBytes && readBytes >= *drain->untilBytes)
            finishDrain();
    }

    void append(const char* data, std::size_t bytes)
    {
        const std::size_t bufferBytes
            = std::size_t(buffer->frameCapacity()) * buffer->format().bytesPerBufferFrame();
        char* into = reinterpret_cast<char*>(buffer->data(0));
        while (bytes > 0) {
            // With 3000 of 4096 bytes filled and 2000 arriving, 1096 complete the buffer, it is
            // delivered, and the other 904 start the next one.
            const std::size_t taken = std::min(bytes, bufferBytes - filledBytes);
            std::memcpy(into + filledBytes, data, taken);
            filledBytes += taken;
            data += taken;
            bytes -= taken;
            if (filledBytes == bufferBytes) {
                buffer->setFrameLength(buffer->frameCapacity());
                // The same buffer is refilled from its start once deliver() returns.
                tap->deliver(*buffer);
                filledBytes = 0;
            }
        }
    }
};

bool PulseInputNode::setCurrentDevice(std::uint32_t deviceID)
{
    if (!m_hardware.source(deviceID))
        return false;
    m_device = deviceID;
    return true;
}

std::optional<std::uint32_t> PulseInputNode::currentDevice() const
{
    // With no device chosen, the default input is looked up anew at each call.
    return m_device ? m_device : m_hardware.defaultInputDevice();
}

std::optional<PulseSource> PulseInputNode::source() const
{
    const std::optional<std::uint32_t> id = currentDevice();
    return id ? m_hardware.source(*id) : std::nullopt;
}

AudioFormat PulseInputNode::inputFormat() const
{
    const std::optional<PulseSource> recorded = source();
    return recorded ? PulseAudioEngine::formatOf(recorded->sampleFormat) : AudioFormat {};
}

std::optional<AudioTapRefusal> PulseInputNode::installTap(std::uint32_t bufferFrames, const AudioFormat& format,
                                                          AudioTapBlock block)
{
    if (m_tap->installed())
        return AudioTapRefusal { QStringLiteral("com.cantomelle.audio"), QStringLiteral("a tap is already installed") };
    // The tap gets the stream's samples unconverted, so its format must equal inputFormat() at
    // this moment.
    if (!(format == inputFormat()) || bufferFrames == 0)
        return AudioTapRefusal { QStringLiteral("com.cantomelle.audio"),
            QStringLiteral("the format does not match the input device") };
    m_tap->install(std::move(block));
    m_tapFrames = bufferFrames;
    return std::nullopt;
}

void PulseInputNode::removeTap()
{
    // A running capture delivers through the same slot, so it stops here too.
    m_tap->clear();
}

AudioFormat PulseAudioEngine::formatOf(const pa_sample_spec& sampleFormat)
{
    // Any format other than the two below, such as 24-bit, is recorded as float32; the server
    // converts to the format the stream asks for.
    AudioFormat format { AudioSampleType::float32, double(sampleFormat.rate), int(sampleFormat.channels), true };
    if (sampleFormat.format == PA_SAMPLE_S16LE)
        format.sampleType = AudioSampleType::int16;
    else if (sampleFormat.format == PA_SAMPLE_S32LE)
        format.sampleType = AudioSampleType::int32;
    return format;
}

PulseAudioEngine::PulseAudioEngine(PulseAudioHardware& hardware) : m_loop(hardware.loop()), m_node(hardware)
{
    QObject::connect(&hardware, &AudioHardware::devicesChanged, &m_context, [notice = m_notice] {
        if (notice->handler)
            notice->handler();
    });
}

PulseAudioEngine::~PulseAudioEngine()
{
    // Cleared before stop(), so a notice still queued for the main thread finds no handler.
    m_notice->handler = nullptr;
    stop();
}

void PulseAudioEngine::setConfigurationChangeHandler(std::function<void()> handler)
{
    m_notice->handler = std::move(handler);
}

void PulseAudioEngine::prepare()
{
    // Without a source the name is left empty, which start() refuses.
    const std::optional<PulseSource> source = m_node.source();
    m_sourceName = source ? source->name : QString();
    m_format = source ? formatOf(source->sampleFormat) : AudioFormat {};
}

std::optional<AudioEngineStartError> PulseAudioEngine::start()
{
    if (*m_running)
        return std::nullopt;
    if (m_sourceName.isEmpty() || !m_format.isUsable())
        return AudioEngineStartError { QStringLiteral("No input device is available.") };
    if (!m_loop->isRunning())
        return AudioEngineStartError { QStringLiteral("The sound server cannot be reached.") };
    auto capture = std::make_shared<Capture>();
    capture->loop = m_loop.get();
    capture->tap = m_node.tap();
    capture->running = m_running;
    capture->notice = m_notice;
    auto opened = std::make_shared<Opening>();
    std::future<std::optional<QString>> answer = opened->get_future();
    m_capture = capture;
    m_loop->post([capture, opened, source = m_sourceName, format = m_format,
                     frames = m_node.tapFrames() ? m_node.tapFrames() : 1024u] {
        capture->open(source, format, frames, opened);
    });
    // Blocks the caller, so it must not run on the loop thread, which has to give the answer. The
    // capture shares the promise, so an answer after the limit still has somewhere to go.
    const bool answered = answer.wait_for(std::chrono::duration<double>(serverLimit.count())) == std::future_status::ready;
    const std::optional<QString> error = answered ? answer.get() : QStringLiteral("the sound server did not answer");
    if (!error)
        return std::nullopt;
    // Also disposes of a capture that is still opening.
    stop();
    return AudioEngineStartError { QStringLiteral("The input device could not be opened: ") + *error };
}

void PulseAudioEngine::stop()
{
    const std::shared_ptr<Capture> capture = std::exchange(m_capture, nullptr);
    // A loop that is not running would not carry out the posted drain.
    if (!capture || !m_loop->isRunning()) {
        *m_running = false;
        return;
    }
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    // The time is taken here, not on the loop thread, so a delay before the drain starts does not
    // move the point up to which sound is kept.
    m_loop->post([capture, ended, stoppedAt = pa_rtclock_now()] {
        capture->drainThenEnd(stoppedAt, pa_usec_t(drainLimit.count() * PA_USEC_PER_SEC), [ended] { ended->set_value(); });
    });
    done.wait_for(std::chrono::duration<double>(serverLimit.count()));
    *m_running = false;
}

} // namespace cantomelle
