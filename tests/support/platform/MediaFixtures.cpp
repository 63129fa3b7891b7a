/*
 * Writes small real media files through FFmpeg's libraries and builds two WAV byte arrays by hand
 * whose headers claim more than their data holds. writeMediaFile drives a Writer in the order
 * FFmpeg needs: allocate the muxer, add and open the streams, open the file, write the header,
 * encode frames, flush the encoders, write the trailer. Both streams share one frame and one
 * packet, and what they encode passes through send on its way to the muxer. Failures come back as
 * a short text, an empty one meaning success, and the Writer's destructor cleans up on whichever
 * path is taken.
 */
#include "support/platform/MediaFixtures.h"

#include "support/WaveFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cantomelle::test {

namespace {

// Owns the FFmpeg objects of one output file. Pointers stay null until their step has run, and the
// destructor copes with that, so writeMediaFile can return at any point.
struct Writer {
    AVFormatContext* output = nullptr;
    AVCodecContext* audio = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* audioStream = nullptr;
    AVStream* videoStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    ~Writer()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        // The file handle has to be closed while output still exists, since pb is a field of it.
        // Formats flagged AVFMT_NOFILE do no file output through pb, so there is nothing to close
        // for them.
        if (output && !(output->oformat->flags & AVFMT_NOFILE))
            avio_closep(&output->pb);
        avformat_free_context(output);
    }

    // Opens the named encoder and gives the muxer a stream for it; returns an empty string on
    // success. It needs output to be allocated and must run before the header is written.
    std::string addAudio(const MediaFixture& fixture)
    {
        const AVCodec* codec = avcodec_find_encoder_by_name(fixture.audioCodec.c_str());
        if (!codec)
            return "no encoder " + fixture.audioCodec;
        audio = avcodec_alloc_context3(codec);
        // Takes the first sample format the encoder lists, which may be planar or packed, float or
        // integer; writeAudio adapts to whichever it is.
        audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        audio->sample_rate = fixture.sampleRate;
        av_channel_layout_default(&audio->ch_layout, fixture.channels);
        // One tick is one sample frame, so writeAudio can use the frame number itself as the
        // timestamp.
        audio->time_base = AVRational{1, fixture.sampleRate};
        audio->bit_rate = 96000;
        // Some containers keep the codec's setup data in their header rather than in the packets.
        // The flag has to be set before avcodec_open2, because the encoder produces that data
        // while opening.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(audio, codec, nullptr) < 0)
            return "cannot open " + fixture.audioCodec;
        audioStream = avformat_new_stream(output, nullptr);
        audioStream->time_base = audio->time_base;
        // Copied only after the encoder is open, so that the stream also receives what opening
        // filled in, such as the setup data.
        avcodec_parameters_from_context(audioStream->codecpar, audio);
        return {};
    }

    std::string addVideo()
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec)
            return "no mpeg4 encoder";
        video = avcodec_alloc_context3(codec);
        video->width = 64;
        video->height = 48;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one picture at ten pictures a second; writeMediaFile counts and schedules
        // its pictures by the same ten.
        video->time_base = AVRational{1, 10};
        video->framerate = AVRational{10, 1};
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(video, codec, nullptr) < 0)
            return "cannot open mpeg4";
        videoStream = avformat_new_stream(output, nullptr);
        videoStream->time_base = video->time_base;
        avcodec_parameters_from_context(videoStream->codecpar, video);
        return {};
    }

    // Hands one frame to the encoder and muxes the packets that are ready. An encoder may hold
    // frames back, so one call can write no packet or several. A null input starts the flush,
    // after which the encoder gives up what it still holds and takes no more frames.
    bool send(AVCodecContext* codec, AVStream* stream, const AVFrame* input)
    {
        if (avcodec_send_frame(codec, input) < 0)
            return false;
        while (avcodec_receive_packet(codec, packet) == 0) {
            // The muxer may choose another stream time base when the header is written, so
            // timestamps are converted here. With a base of 1/1000, sample 1024 at 44100 Hz
            // becomes tick 23.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The call takes over the packet's data and leaves the packet blank, so the same one
            // serves the next round.
            if (av_interleaved_write_frame(output, packet) < 0)
                return false;
        }
        return true;
    }

    // Encodes `frames` samples per channel, starting at sample frame `first` of the signal.
    bool writeAudio(const MediaFixture& fixture, const MediaSignal& signal, long first, int frames)
    {
        // The encoder may still hold a reference to the previous buffer, so the frame lets go of
        // it and gets a new one. Format, sample count and layout must be set before
        // av_frame_get_buffer, which sizes the buffer from them.
        av_frame_unref(frame);
        frame->format = audio->sample_fmt;
        frame->sample_rate = audio->sample_rate;
        frame->nb_samples = frames;
        av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
        frame->pts = first;
        if (av_frame_get_buffer(frame, 0) < 0)
            return false;
        const auto format = AVSampleFormat(frame->format);
        const bool planar = av_sample_fmt_is_planar(format);
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < fixture.channels; ++c) {
                // Clamping keeps a signal beyond full scale from overflowing the integer formats
                // below.
                const double value = std::clamp(signal(first + i, c), -1.0, 1.0);
                const int plane = planar ? c : 0;
                // Planar formats have one plane per channel, indexed by frame. Packed ones
                // interleave the channels in plane 0: in stereo, frame 3 of channel 1 is at 3 * 2
                // + 1 = 7.
                const int index = planar ? i : i * fixture.channels + c;
                // Switching on the packed equivalent lets one case serve both layouts; plane and
                // index already carry the difference.
                switch (av_get_packed_sample_fmt(format)) {
                case AV_SAMPLE_FMT_FLT:
                    reinterpret_cast<float*>(frame->extended_data[plane])[index] = float(value);
                    break;
                case AV_SAMPLE_FMT_S16:
                    // Scaling by 32767 rather than 32768 keeps +1.0 in range; 0.5 gives 16383.5,
                    // which rounds to 16384.
                    reinterpret_cast<std::int16_t*>(frame->extended_data[plane])[index] = std::int16_t(std::lround(value * 32767));
                    break;
                case AV_SAMPLE_FMT_S32:
                    reinterpret_cast<std::int32_t*>(frame->extended_data[plane])[index] = std::int32_t(std::llround(value * 2147483647.0));
                    break;
                default:
                    return false;
                }
            }
        }
        return send(audio, audioStream, frame);
    }

    bool writeVideo(long index)
    {
        av_frame_unref(frame);
        frame->format = video->pix_fmt;
        frame->width = video->width;
        frame->height = video->height;
        frame->pts = index;
        if (av_frame_get_buffer(frame, 0) < 0)
            return false;
        for (int plane = 0; plane < 3; ++plane) {
            // YUV420P halves the chroma height: 48 rows of luma, 24 in each of the two colour
            // planes. The value 128 is mid grey in the first and no colour in the others.
            const int rows = plane == 0 ? video->height : video->height / 2;
            for (int y = 0; y < rows; ++y)
                std::fill_n(frame->data[plane] + y * frame->linesize[plane], frame->linesize[plane], std::uint8_t(128));
        }
        return send(video, videoStream, frame);
    }
};

} // namespace

// The parameters are captured by value, so the signal can outlive the call. `sampleRate` has to
// match the fixture's for the pitch to come out right: 441 Hz at 44100 repeats every 100 frames
// and peaks at frame 25.
MediaSignal sineSignal(double hertz, double level, int sampleRate)
{
    return [=](long frame, int) { return level * std::sin(2 * std::numbers::pi * hertz * double(frame) / sampleRate); };
}

std::string writeMediaFile(const QString& path, const MediaFixture& fixture, const MediaSignal& signal)
{
    Writer w;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&w.output, nullptr, fixture.container.c_str(), name.constData()) < 0)
        return "no muxer " + fixture.container;
    if (!fixture.audioCodec.empty())
        if (auto failed = w.addAudio(fixture); !failed.empty())
            return failed;
    if (fixture.video)
        if (auto failed = w.addVideo(); !failed.empty())
            return failed;
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!(w.output->oformat->flags & AVFMT_NOFILE) && avio_open(&w.output->pb, name.constData(), AVIO_FLAG_WRITE) < 0)
        return "cannot create the file";
    if (avformat_write_header(w.output, nullptr) < 0)
        return "cannot write the header";
    const long totalFrames = std::lround(fixture.seconds * fixture.sampleRate);
    // Encoders with a fixed frame size, such as AAC, must be fed exactly that many samples except
    // at the end; PCM reports 0 and gets 1024. One second at 44100 makes 43 chunks of 1024 and a
    // last one of 68.
    const int chunk = w.audio && w.audio->frame_size > 0 ? w.audio->frame_size : 1024;
    // Without an audio stream the audio position starts at its end, so the loop writes pictures
    // only.
    long audioAt = w.audio ? 0 : totalFrames;
    long videoAt = 0;
    const long videoFrames = w.video ? std::lround(fixture.seconds * 10) : 0;
    while (audioAt < totalFrames || videoAt < videoFrames) {
        // Whichever stream is behind in time goes next, as a player would want them.
        const bool audioNext = videoAt >= videoFrames || (audioAt < totalFrames && double(audioAt) / fixture.sampleRate <= videoAt / 10.0);
        // A tie goes to audio. At 44100 Hz with chunks of 1024, one chunk is followed by picture
        // 0, then four more bring audio to 0.116 s, past picture 1 at 0.1 s.
        if (audioNext) {
            const int frames = int(std::min<long>(chunk, totalFrames - audioAt));
            if (!w.writeAudio(fixture, signal, audioAt, frames))
                return "cannot encode audio";
            audioAt += frames;
        } else {
            if (!w.writeVideo(videoAt))
                return "cannot encode video";
            ++videoAt;
        }
    }
    // Both encoders are drained before the trailer, since no packet may follow it; otherwise the
    // samples or pictures they still hold would be missing from the end.
    if (w.audio && !w.send(w.audio, w.audioStream, nullptr))
        return "cannot flush audio";
    if (w.video && !w.send(w.video, w.videoStream, nullptr))
        return "cannot flush video";
    if (av_write_trailer(w.output) < 0)
        return "cannot write the trailer";
    return {};
}

QByteArray wavClaiming(std::uint32_t rate, std::uint16_t channels)
{
    // Lowest byte first, as RIFF stores numbers; only the requested bytes are kept, so little(16,
    // 2) gives 10 00 in hex.
    const auto little = [](std::uint32_t value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char(value >> (8 * i)));
        return out;
    };
    const QByteArray data(1152, '\0');
    const auto blockAlign = std::uint32_t(channels) * 2;
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus 1152 of data.
    return "RIFF" + little(std::uint32_t(36 + data.size()), 4) + "WAVE" + "fmt " + little(16, 4) + little(1, 2)
        + little(channels, 2) + little(rate, 4) + little(rate * blockAlign, 4) + little(blockAlign, 2) + little(16, 2)
        + "data" + little(std::uint32_t(data.size()), 4) + data;
}

QByteArray wavWithGiantInfoItem()
{
    const QByteArray item = "ISFT" + le32(0x7e00'0000) + QByteArray(64, 'x');
    // The list really holds 76 bytes: 4 for INFO, 8 for the item's header and 64 of text. Both
    // headers are spelled out here so that their claimed sizes can differ from that.
    const QByteArray list = "LIST" + le32(0xfeff'ff19) + "INFO" + item;
    return riffWave({ formatChunk(1, 1, 8000, 16), list, riffChunk("data", QByteArray(800, '\0')) });
}

} // namespace cantomelle::test
