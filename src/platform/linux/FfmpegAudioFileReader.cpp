/*
 * Turns one audio stream of a media file into buffers of a single output format, pulled one read
 * at a time. Opening picks the stream, sets up its decoder, settles the output format and then
 * allocates the queue, in that order because each step uses what the one before it stored. A read
 * first tops up the queue: packets go to the decoder, its frames through the resampler into the
 * queue, and at most maxFramesPerRead frames are taken out. Two flags carry the end of the stream:
 * m_demuxed once no more packets come, m_decoded once decoder and resampler have given up what
 * they held.
 */
#include "platform/linux/FfmpegAudioFileReader.h"

#include "platform/linux/FfmpegFunctions.h"
#include "platform/linux/FfmpegInput.h"
#include "platform/linux/FfmpegSampleFormat.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace cantomelle {

namespace {

// As many as libswresample mixes.
constexpr int kMostChannels = 64;
// Beyond any recording's rate. A file may claim any rate, and resampling from one of
// gigahertz asks for gigabytes.
constexpr int kFastestRate = 768'000;

// Asked of the decoder's values at the opening and again of a frame that needs a new resampler, as
// a stream may change shape midway. A rate or channel count of 0, which a decoder may leave when
// it does not know, is refused.
bool isRecordingShape(int rate, int channels)
{
    return rate >= 1 && rate <= kFastestRate && channels >= 1 && channels <= kMostChannels;
}

[[noreturn]] void fail(AudioFileError reason)
{
    throw AudioFileReadError(reason);
}

// A layout of unspecified order carries only a channel count, so the usual layout for that count
// stands in: two channels become stereo. The copy may allocate, so the caller must uninitialize
// `layout`.
void defaultLayoutUnlessKnown(AVChannelLayout& layout, const AVChannelLayout& given)
{
    if (given.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&layout, &given) < 0)
        av_channel_layout_default(&layout, given.nb_channels);
}

} // namespace

std::unique_ptr<AudioFileReader> FfmpegAudioFileReader::open(
    const QString& path, std::optional<AudioFormat> output, const CancelToken& token)
{
    // Loaded before there is a reader to free through them.
    ffmpeg();
    // Owned from here on, so that a throw in a later step still frees whatever was set up by then.
    std::unique_ptr<FfmpegAudioFileReader> reader(new FfmpegAudioFileReader);
    reader->openStream(path, token);
    reader->openDecoder();
    // Without a requested format this is the file's own rate and channel count in non-interleaved
    // float32, which openDecoder has just stored.
    reader->m_output = output.value_or(reader->m_info.fileFormat);
    const AudioFormat& format = reader->m_output;
    // libswresample takes its rates as int, so 44100.5 is refused here rather than cut to 44100.
    if (!format.isUsable() || !isWholeFfmpegRate(format.sampleRate) || format.channels > kMostChannels)
        throw std::invalid_argument("audio file output format out of range");
    // Room for four reads to begin with. A decoded frame may carry the queue past one read;
    // writing to it enlarges it when needed.
    reader->m_queue = av_audio_fifo_alloc(ffmpegSampleFormat(format), format.channels, int(maxFramesPerRead) * 4);
    if (!reader->m_queue)
        throw std::bad_alloc();
    // Neither the stream nor the container told a duration. Counting goes through the whole file,
    // hence the token.
    if (reader->m_info.frames <= 0)
        reader->m_info.frames = reader->countFrames(token);
    // Counting ends on a cancel just as it does at the end of the file, so a count cut short must
    // not leave here as the length.
    token.throwIfCancelled();
    return reader;
}

FfmpegAudioFileReader::~FfmpegAudioFileReader()
{
    // These frees accept null, which a reader abandoned halfway through its opening relies on. The
    // container itself goes later, with m_input.
    av_audio_fifo_free(m_queue);
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    ffmpeg().av_packet_free(&m_packet);
    ffmpeg().avcodec_free_context(&m_decoder);
}

void FfmpegAudioFileReader::openStream(const QString& path, const CancelToken& token)
{
    m_path = path;
    m_input = LocalInput::open(path, token);
    if (!m_input)
        fail(AudioFileError::unreadable);
    m_format = m_input->get();
    m_info.hasVideo = hasPlayableVideo(*m_format);
    m_stream = ffmpeg().av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_stream >= 0)
        return;
    if (m_info.hasVideo)
        fail(AudioFileError::videoWithoutSound);
    // A container with streams but no sound is told apart from one in which nothing was found.
    fail(m_format->nb_streams > 0 ? AudioFileError::noAudioStream : AudioFileError::unreadable);
}

void FfmpegAudioFileReader::openDecoder()
{
    const AVStream* stream = m_format->streams[m_stream];
    const AVCodec* codec = ffmpeg().avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        fail(AudioFileError::undecodable);
    m_decoder = ffmpeg().avcodec_alloc_context3(codec);
    m_packet = ffmpeg().av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_decoder || !m_packet || !m_frame)
        throw std::bad_alloc();
    if (ffmpeg().avcodec_parameters_to_context(m_decoder, stream->codecpar) < 0
        || ffmpeg().avcodec_open2(m_decoder, codec, nullptr) < 0)
        fail(AudioFileError::undecodable);
    const int rate = m_decoder->sample_rate;
    const int channels = m_decoder->ch_layout.nb_channels;
    if (!isRecordingShape(rate, channels))
        fail(AudioFileError::undecodable);
    m_info.fileFormat = AudioFormat{AudioSampleType::float32, double(rate), channels, false};
    // The stream's duration is preferred, counted in its own time base; the container's is in
    // microseconds. Ten seconds at 44100 Hz are 10,000,000 * 44100 / 1,000,000 = 441,000 frames.
    // The count is at the file's rate, not the output's.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_info.frames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        m_info.frames = av_rescale(m_format->duration, rate, AV_TIME_BASE);
}

// No duration stored: the packets' own durations, on a second opening so that this reader
// still starts at the beginning.
std::int64_t FfmpegAudioFileReader::countFrames(const CancelToken& token)
{
    const std::unique_ptr<LocalInput> pass = LocalInput::open(m_path, token);
    if (!pass)
        return 0;
    AVPacket* packet = ffmpeg().av_packet_alloc();
    const AVRational rate{1, m_decoder->sample_rate};
    std::int64_t frames = 0;
    while (packet && ffmpeg().av_read_frame(pass->get(), packet) >= 0) {
        // Each duration is rounded to whole frames by itself: 26 in a time base of 1/1000 at 44100
        // Hz is 1146.6, so 1147.
        if (packet->stream_index == m_stream && packet->duration > 0)
            frames += av_rescale_q(packet->duration, (*pass)->streams[m_stream]->time_base, rate);
        ffmpeg().av_packet_unref(packet);
    }
    ffmpeg().av_packet_free(&packet);
    return frames;
}

std::shared_ptr<AudioBuffer> FfmpegAudioFileReader::read(const CancelToken& token)
{
    token.throwIfCancelled();
    fill(token);
    // Fewer than a full read are left only at the end of the stream. After that the queue stays
    // empty and each further read returns null.
    const int frames = std::min(av_audio_fifo_size(m_queue), int(maxFramesPerRead));
    if (frames <= 0)
        return nullptr;
    auto buffer = AudioBuffer::make(m_output, std::uint32_t(frames));
    std::vector<void*> planes(std::size_t(m_output.bufferCount()));
    for (int i = 0; i < m_output.bufferCount(); ++i)
        planes[std::size_t(i)] = buffer->data(i);
    if (av_audio_fifo_read(m_queue, planes.data(), frames) != frames)
        fail(AudioFileError::readFailed);
    buffer->setFrameLength(std::uint32_t(frames));
    m_framesRead += frames;
    return buffer;
}

double FfmpegAudioFileReader::position() const
{
    // Counts the frames handed out, not those still queued, at the output rate: 96,000 frames at
    // 48,000 Hz are 2 seconds.
    return double(m_framesRead) / m_output.sampleRate;
}

void FfmpegAudioFileReader::fill(const CancelToken& token)
{
    while (!m_decoded && av_audio_fifo_size(m_queue) < int(maxFramesPerRead)) {
        token.throwIfCancelled();
        // Taking out finished frames first makes room in the decoder for the next packet.
        decodeQueued();
        // Once demuxing has ended there is nothing more to read, and another round of decodeQueued
        // sets m_decoded.
        if (m_decoded || av_audio_fifo_size(m_queue) >= int(maxFramesPerRead) || m_demuxed)
            continue;
        const int got = ffmpeg().av_read_frame(m_format, m_packet);
        // The input's read callback answers a cancel with this code. It must be told apart from
        // the end of the file, or a cancelled read would pass for a complete one.
        if (got == AVERROR_EXIT)
            throw Cancelled {};
        if (got == AVERROR(EIO))
            fail(AudioFileError::readFailed);
        if (got < 0) {
            // The end, or a damaged tail: what decoded so far is the audio.
            m_demuxed = true;
            // A null packet tells the decoder that no more will come, so that it releases the
            // frames it has held back.
            ffmpeg().avcodec_send_packet(m_decoder, nullptr);
            continue;
        }
        // A damaged packet is skipped; the decoder takes up again at the next one.
        if (m_packet->stream_index == m_stream)
            ffmpeg().avcodec_send_packet(m_decoder, m_packet);
        ffmpeg().av_packet_unref(m_packet);
    }
}

void FfmpegAudioFileReader::decodeQueued()
{
    for (;;) {
        const int got = ffmpeg().avcodec_receive_frame(m_decoder, m_frame);
        // The decoder wants another packet, which fill sends.
        if (got == AVERROR(EAGAIN) && !m_demuxed)
            return;
        // After the last packet any error counts as the end, since no later packet could bring the
        // decoder on and fill would loop forever. The resampler is emptied before m_decoded is
        // set, so its tail reaches the queue.
        if (got < 0 && (m_demuxed || got == AVERROR_EOF)) {
            convert(nullptr);
            m_decoded = true;
            return;
        }
        // An error in the middle of the stream costs only the current packet; fill goes on to the
        // next.
        if (got < 0)
            return;
        convert(m_frame);
        av_frame_unref(m_frame);
    }
}

void FfmpegAudioFileReader::prepareResampler(const AVFrame& frame)
{
    // The resampler carries samples over from one frame to the next, so it is kept as long as the
    // input's shape stays the same.
    if (m_resampler && frame.format == m_resamplerFormat && frame.sample_rate == m_resamplerRate
        && frame.ch_layout.nb_channels == m_resamplerChannels)
        return;
    if (!isRecordingShape(frame.sample_rate, frame.ch_layout.nb_channels))
        fail(AudioFileError::undecodable);
    // A change of format mid-stream: what the old resampler holds goes out first.
    if (m_resampler)
        convert(nullptr);
    // Flushing above does not come back into this method, because convert prepares a resampler
    // only when it has a frame.
    swr_free(&m_resampler);
    AVChannelLayout in{};
    AVChannelLayout out{};
    defaultLayoutUnlessKnown(in, frame.ch_layout);
    av_channel_layout_default(&out, m_output.channels);
    const int made = swr_alloc_set_opts2(&m_resampler, &out, ffmpegSampleFormat(m_output), int(m_output.sampleRate), &in,
                                         AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (made < 0 || swr_init(m_resampler) < 0) {
        // Leaves m_resampler null, so that neither a later flush nor the destructor meets one that
        // failed to start.
        swr_free(&m_resampler);
        fail(AudioFileError::undecodable);
    }
    m_resamplerFormat = frame.format;
    m_resamplerRate = frame.sample_rate;
    m_resamplerChannels = frame.ch_layout.nb_channels;
}

// Resamples one frame into the queue; a null frame pushes out what the resampler still holds.
void FfmpegAudioFileReader::convert(const AVFrame* frame)
{
    if (frame)
        prepareResampler(*frame);
    // A flush before any frame was decoded has nothing to push out.
    if (!m_resampler)
        return;
    const int inFrames = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples held from earlier frames. 1024 frames from 44100 to
    // 48000 Hz come to about 1115, plus what was held.
    const int capacity = swr_get_out_samples(m_resampler, inFrames);
    if (capacity <= 0)
        return;
    std::vector<std::vector<std::uint8_t>> blocks(std::size_t(m_output.bufferCount()),
                                                  std::vector<std::uint8_t>(std::size_t(capacity) * m_output.bytesPerBufferFrame()));
    std::vector<std::uint8_t*> planes;
    for (auto& block : blocks)
        planes.push_back(block.data());
    // extended_data rather than data, which has only eight pointers and would lose the further
    // planes of planar sound.
    const int produced = swr_convert(m_resampler, planes.data(), capacity,
                                     frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inFrames);
    if (produced < 0)
        fail(AudioFileError::undecodable);
    // The queue grows to fit, so a short write means memory ran out.
    if (produced > 0 && av_audio_fifo_write(m_queue, reinterpret_cast<void**>(planes.data()), produced) != produced)
        throw std::bad_alloc();
}

AudioFileOpener ffmpegAudioFileOpener()
{
    return [](const QString& path, std::optional<AudioFormat> output, const CancelToken& token) {
        return FfmpegAudioFileReader::open(path, std::move(output), token);
    };
}

} // namespace cantomelle
