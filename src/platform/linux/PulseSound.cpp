#include "platform/linux/PulseSound.h"

#include "platform/linux/PulseLoop.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <utility>

namespace cantomelle {

// Lives on the loop thread, which runs every member with the loop locked.
struct PulseSound::Playback {
    PulseLoop* loop = nullptr;
    pa_sample_spec sampleFormat {};
    QByteArray samples;
    pa_stream* stream = nullptr;
    // The server's answer to a drain comes whenever the last sample has played, which may be
    // after the stream was let go and before the server confirmed it gone: it is cancelled then.
    pa_operation* draining = nullptr;
    qsizetype written = 0;

    void start(float volume)
    {
        end();
        if (!loop->isConnected())
            return;
        stream = pa_stream_new(loop->context(), "Cue", &sampleFormat, nullptr);
        if (!stream)
            return;
        written = 0;
        pa_stream_set_state_callback(stream, streamChanged, this);
        pa_stream_set_write_callback(stream, writable, this);
        pa_cvolume gain;
        pa_cvolume_set(&gain, sampleFormat.channels, pa_sw_volume_from_linear(std::clamp(volume, 0.0f, 1.0f)));
        if (pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, &gain, nullptr) < 0)
            end();
    }

    void end()
    {
        if (draining) {
            pa_operation_cancel(draining);
            pa_operation_unref(draining);
            draining = nullptr;
        }
        if (!stream)
            return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    static void streamChanged(pa_stream* stream, void* self)
    {
        // A server that went away takes the stream with it; the next play opens a new one.
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<Playback*>(self)->end();
    }

    static void writable(pa_stream* stream, std::size_t bytes, void* self)
    {
        auto* playback = static_cast<Playback*>(self);
        const qsizetype left = playback->samples.size() - playback->written;
        const qsizetype piece = std::min<qsizetype>(left, qsizetype(bytes));
        if (piece > 0) {
            pa_stream_write(stream, playback->samples.constData() + playback->written, std::size_t(piece), nullptr, 0,
                            PA_SEEK_RELATIVE);
            playback->written += piece;
        }
        if (playback->written == playback->samples.size()) {
            // Closed once the server has played the last sample, not when it took it.
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            playback->draining = pa_stream_drain(stream, drained, playback);
        }
    }

    static void drained(pa_stream* stream, int, void* self)
    {
        auto* playback = static_cast<Playback*>(self);
        if (pa_operation* done = std::exchange(playback->draining, nullptr))
            pa_operation_unref(done);
        if (playback->stream == stream)
            playback->end();
    }
};

PulseSound::PulseSound(std::shared_ptr<PulseLoop> loop, pa_sample_spec sampleFormat, QByteArray samples)
    : m_loop(std::move(loop)), m_playback(std::make_shared<Playback>())
{
    m_playback->loop = m_loop.get();
    m_playback->sampleFormat = sampleFormat;
    m_playback->samples = std::move(samples);
}

PulseSound::~PulseSound()
{
    // The playback goes on the loop thread, after whatever was posted for it.
    m_loop->post([playback = std::move(m_playback)] { playback->end(); });
}

void PulseSound::setVolume(float volume)
{
    m_volume = volume;
}

void PulseSound::play()
{
    m_loop->post([playback = m_playback, volume = m_volume] { playback->start(volume); });
}

void PulseSound::stop()
{
    m_loop->post([playback = m_playback] { playback->end(); });
}

} // namespace cantomelle
