/*
 * Records a microphone and one application's playback as two separate streams and hands both on as
 * time-stamped buffers. The shared State does the work on the loop thread; the public methods post
 * to it and wait. Start depends on the microphone alone, while the application's stream is
 * attached whenever a matching one is found, and looked for again after it ends or the server's
 * lists change. A microphone failure or a lost connection ends the capture; an application
 * stream's failure only leads to another search.
 */
#include "platform/linux/PulseMeetingStream.h"

#include "runtime/Logging.h"
#include "runtime/OneShot.h"

#include <pulse/pulseaudio.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace cantomelle {

namespace {

constexpr int kRetries = 3;

// Must stay in step with the sample format asked for in open(), since deliver() copies the
// server's bytes into these buffers unconverted.
const AudioFormat kFormat{AudioSampleType::float32, PulseMeetingStream::sampleRate, PulseMeetingStream::channels, true};

std::exception_ptr serverError(const QString& description)
{
    return std::make_exception_ptr(MeetingAudioError{description});
}

} // namespace

// Everything below runs on the loop thread with the loop locked.
struct PulseMeetingStream::State : std::enable_shared_from_this<State> {
    // The address of a Source is the callbacks' user data, so it has to stay put inside its State
    // until release() has cleared them. A frame's time is firstFrame plus the frames before it
    // divided by sampleRate.
    struct Source {
        State* owner = nullptr;
        Output output = Output::microphone;
        pa_stream* stream = nullptr;
        std::optional<Seconds> firstFrame;
        std::int64_t frames = 0;
        std::optional<std::uint32_t> sinkInput;
        // Where the stream before this one ended: an attached stream never goes back before it.
        std::optional<Seconds> resumeAfter;
    };

    // Only used on the loop thread, which runs while the loop exists.
    PulseLoop* loop = nullptr;
    std::function<bool(qint64)> belongs;
    QString microphone;
    SampleHandler onSamples;
    StopHandler onStop;
    Source mic{this, Output::microphone};
    Source app{this, Output::app};
    // Set from begin() until the microphone is ready; while it is set, a failure goes to the
    // waiting start.
    std::optional<OneShot<>> starting;
    int listener = 0;
    int failedAttaches = 0;
    bool stopped = false;
    bool reported = false;

    QString errorText() const { return loop->lastError(); }

    void begin(OneShot<> started)
    {
        if (!loop->isConnected()) {
            started.fail(serverError(errorText()));
            return;
        }
        starting = started;
        // Weak, because a shared pointer in the loop's listener list would keep this state alive
        // for as long as it is registered.
        listener = loop->addListener([weak = weak_from_this()] {
            if (const auto state = weak.lock())
                state->serverChanged();
        });
        open(mic, microphone, std::nullopt);
        attachApp();
    }

    void serverChanged()
    {
        if (stopped)
            return;
        if (!loop->isConnected()) {
            fail(errorText());
            return;
        }
        // A change in the lists may offer a stream that can be attached, so the failures so far no
        // longer count.
        failedAttaches = 0;
        attachApp();
    }

    void attachApp()
    {
        if (stopped || app.stream || failedAttaches >= kRetries)
            return;
        const auto inputs = loop->sinkInputs();
        std::optional<PulseSinkInput> chosen;
        for (const auto& input : inputs) {
            if (!input.pid || *input.pid == getpid() || !belongs(*input.pid))
                continue;
            // Takes the first playing stream, or the first paused one if none plays: of 7 paused,
            // 9 playing and 12 playing, 9 is chosen.
            if (!chosen || (chosen->corked && !input.corked))
                chosen = input;
        }
        if (!chosen)
            return;
        const auto monitor = loop->monitorOf(chosen->sink);
        // The output is not listed; the next change brings another try.
        if (!monitor)
            return;
        open(app, *monitor, chosen->index);
    }

    void open(Source& source, const QString& device, std::optional<std::uint32_t> sinkInput)
    {
        const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, std::uint32_t(sampleRate), std::uint8_t(channels)};
        const char* name = source.output == Output::app ? "Meeting app audio" : "Meeting microphone";
        source.stream = pa_stream_new(loop->context(), name, &sampleFormat, nullptr);
        if (!source.stream) {
            fail(errorText());
            return;
        }
        source.firstFrame.reset();
        source.frames = 0;
        source.sinkInput = sinkInput;
        pa_stream_set_state_callback(source.stream, streamChanged, &source);
        pa_stream_set_read_callback(source.stream, readable, &source);
        // Narrows the output's monitor to this one stream, so other applications on the same
        // output are not heard. It has to be set before the stream is connected.
        if (sinkInput)
            pa_stream_set_monitor_stream(source.stream, *sinkInput);
        pa_buffer_attr attributes{};
        attributes.maxlength = std::uint32_t(-1);
        // Asks for pieces of about one largest buffer. The server may still send other sizes,
        // which deliver() splits.
        attributes.fragsize = largestBuffer * kFormat.bytesPerBufferFrame();
        // The automatic timing updates supply the latency that read() needs for the first frame.
        auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
        if (sinkInput)
            flags = pa_stream_flags_t(flags | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(source.stream, device.toUtf8().constData(), &attributes, flags) < 0)
            closeAfterFailure(source);
    }

    static void streamChanged(pa_stream* stream, void* userdata)
    {
        auto& source = *static_cast<Source*>(userdata);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            source.owner->ready(source);
            return;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            source.owner->closeAfterFailure(source);
            return;
        default:
            return;
        }
    }

    void ready(Source& source)
    {
        if (source.output == Output::app) {
            failedAttaches = 0;
            return;
        }
        if (starting) {
            starting->complete();
            starting.reset();
        }
    }

    void closeAfterFailure(Source& source)
    {
        const QString why = errorText();
        release(source);
        if (stopped)
            return;
        // Without a connection there is nothing to search, so an application stream's failure is
        // then final too.
        if (source.output == Output::microphone || !loop->isConnected()) {
            fail(why);
            return;
        }
        // The application's stream moved to another output, or ended: find it again.
        ++failedAttaches;
        // Posted, so the new stream is opened after the old one's callback has returned. After
        // kRetries failures in a row attachApp() does nothing until a stream becomes ready or the
        // lists change.
        loop->post([weak = weak_from_this()] {
            if (const auto state = weak.lock())
                state->attachApp();
        });
    }

    void fail(const QString& why)
    {
        // A start still pending gets the error itself and onStop stays silent; afterwards onStop
        // hears of a failure once at most.
        if (starting) {
            starting->fail(serverError(why));
            starting.reset();
            return;
        }
        if (reported)
            return;
        reported = true;
        if (onStop)
            onStop(serverError(why));
    }

    static void release(Source& source)
    {
        if (!source.stream)
            return;
        // With a first frame at 10 s and two seconds' worth of frames, the next stream may not
        // begin before 12 s. A stream that brought no frames leaves the earlier limit as it is.
        if (source.firstFrame)
            source.resumeAfter = *source.firstFrame + Seconds(double(source.frames) / sampleRate);
        // Cleared before disconnecting, or the end of the stream would come back through
        // streamChanged() as a failure.
        pa_stream_set_state_callback(source.stream, nullptr, nullptr);
        pa_stream_set_read_callback(source.stream, nullptr, nullptr);
        if (pa_stream_get_state(source.stream) == PA_STREAM_READY || pa_stream_get_state(source.stream) == PA_STREAM_CREATING)
            pa_stream_disconnect(source.stream);
        pa_stream_unref(source.stream);
        source.stream = nullptr;
        source.sinkInput.reset();
    }

    static void readable(pa_stream* stream, std::size_t, void* userdata)
    {
        auto& source = *static_cast<Source*>(userdata);
        source.owner->read(source, stream);
    }

    void read(Source& source, pa_stream* stream)
    {
        const std::size_t frameBytes = kFormat.bytesPerBufferFrame();
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            // A stream that cannot be read is given up on at once, not read again and again.
            if (pa_stream_peek(stream, &data, &bytes) < 0) {
                closeAfterFailure(source);
                return;
            }
            // Nothing to read, and an empty peek must not be followed by a drop.
            if (bytes == 0)
                return;
            if (!source.firstFrame) {
                // Where the first frame was captured: the latency back from now (ahead of
                // now on a monitor, which hears what is still to be played).
                pa_usec_t latency = 0;
                int negative = 0;
                double seconds = 0;
                if (pa_stream_get_latency(stream, &latency, &negative) == 0)
                    seconds = (negative ? -1.0 : 1.0) * double(latency) / 1e6;
                // At 100 s, a latency of 0.04 s puts the frame at 99.96 s and a negative one at
                // 100.04 s; with no latency known it is taken as now.
                Seconds first = clock().now() - Seconds(seconds);
                if (source.resumeAfter && first < *source.resumeAfter)
                    first = *source.resumeAfter;
                source.firstFrame = first;
            }
            const auto frames = std::int64_t(bytes / frameBytes);
            // No data with a size above zero is a hole: nothing is delivered for it.
            if (data)
                deliver(source, static_cast<const std::byte*>(data), frames);
            // A hole in the stream advances its time line all the same.
            source.frames += frames;
            pa_stream_drop(stream);
        }
    }

    void deliver(const Source& source, const std::byte* data, std::int64_t frames)
    {
        for (std::int64_t done = 0; done < frames && !stopped;) {
            // Two and a half times largestBuffer gives three buffers, the last one half full.
            const auto count = std::uint32_t(std::min<std::int64_t>(largestBuffer, frames - done));
            AudioBuffer buffer(kFormat, count);
            buffer.setFrameLength(count);
            std::memcpy(buffer.data(0), data + done * kFormat.bytesPerBufferFrame(), buffer.byteSize());
            // source.frames does not yet include this block, as read() adds it after the delivery,
            // so done gives the place within it.
            const Seconds at = *source.firstFrame + Seconds(double(source.frames + done) / sampleRate);
            onSamples(source.output, buffer, at);
            done += count;
        }
    }

    // May run twice, from stop() and then from the destructor: the listener is already gone by
    // then and release() skips a stream that is null.
    void end()
    {
        stopped = true;
        loop->removeListener(listener);
        release(mic);
        release(app);
        if (starting) {
            // Stopped before the microphone was ready: without this the coroutine in start() would
            // never resume.
            starting->fail(std::make_exception_ptr(Cancelled{}));
            starting.reset();
        }
    }
};

PulseMeetingStream::PulseMeetingStream(std::shared_ptr<PulseLoop> loop, std::function<bool(qint64 pid)> belongs,
                                       QString microphone, SampleHandler onSamples, StopHandler onStop)
    : m_loop(std::move(loop)), m_state(std::make_shared<State>())
{
    m_state->loop = m_loop.get();
    m_state->belongs = std::move(belongs);
    m_state->microphone = std::move(microphone);
    m_state->onSamples = std::move(onSamples);
    m_state->onStop = std::move(onStop);
}

PulseMeetingStream::~PulseMeetingStream()
{
    // The posted work holds the state, which therefore outlives this object until its streams are
    // closed on the loop thread.
    m_loop->post([state = m_state] { state->end(); });
}

QCoro::Task<void> PulseMeetingStream::start()
{
    // On a loop that does not run, the posted work would not be reached and the wait below would
    // not end.
    if (!m_loop->isRunning())
        throw MeetingAudioError{m_loop->lastError()};
    OneShot<> started;
    m_loop->post([state = m_state, started] { state->begin(started); });
    co_await started;
}

QCoro::Task<void> PulseMeetingStream::stop()
{
    if (!m_loop->isRunning())
        co_return;
    OneShot<> stopped;
    m_loop->post([state = m_state, stopped] {
        state->end();
        // Completed after end() on the same thread that delivers samples, so none are delivered
        // once stop() returns.
        stopped.complete();
    });
    co_await stopped;
}

QCoro::Task<void> PulseMeetingStream::flush()
{
    if (!m_loop->isRunning())
        co_return;
    OneShot<> flushed;
    // Work runs in the order it was posted, so this completes when everything posted earlier has
    // run.
    m_loop->post([flushed] { flushed.complete(); });
    co_await flushed;
}

} // namespace cantomelle
