/*
 * Copies one audio stream of a media file, its packets still encoded, into a new Matroska file.
 * The source is read through LocalInput; the destination is a descriptor opened here, which the
 * muxer reaches through the callbacks on Sink. Header, packets and trailer are written in that
 * order, and an exception anywhere among them removes the destination. A cancel is looked for
 * before the source is opened, after each packet read and once more when reading ends.
 */
#include "platform/linux/FfmpegAudioStreamExport.h"

#include "platform/AudioFileReader.h"
#include "platform/linux/FfmpegFunctions.h"
#include "platform/linux/FfmpegInput.h"
#include "runtime/FileDescriptor.h"

#include <QFile>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

constexpr int kWriteBufferBytes = 64 * 1024;

[[noreturn]] void fail(AudioFileError reason)
{
    throw AudioFileReadError(reason);
}

// The destination opened by us, written through FFmpeg's custom output.
struct Sink {
    int fd = -1;
    const std::function<void()>* progress = nullptr;
    bool failed = false;
};

// Writes the whole block or reports failure. The failure is also kept in the sink, where remux
// looks once everything is written. Progress is told after a block has been written, and an empty
// function is skipped.
int writeToSink(void* opaque, std::uint8_t* bytes, int size)
{
    auto* sink = static_cast<Sink*>(opaque);
    if (!writeAllBytes(sink->fd, QByteArrayView(reinterpret_cast<const char*>(bytes), size))) {
        sink->failed = true;
        return AVERROR(EIO);
    }
    if (*sink->progress)
        (*sink->progress)();
    return size;
}

// Lets the muxer go back and complete fields it could not know when it wrote them. AVSEEK_SIZE
// asks for the file's size without moving; AVSEEK_FORCE is FFmpeg's own flag, unknown to lseek,
// and is masked off.
std::int64_t seekInSink(void* opaque, std::int64_t offset, int whence)
{
    auto* sink = static_cast<Sink*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat st { };
        return ::fstat(sink->fd, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(sink->fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

// Freeing a format context leaves a custom pb alone, so that goes first. Its buffer is taken from
// pb because FFmpeg may have replaced the one it was given.
struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb) {
            av_freep(&context->pb->buffer);
            ffmpeg().avio_context_free(&context->pb);
        }
        ffmpeg().avformat_free_context(context);
    }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { ffmpeg().av_packet_free(&packet); }
};

using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

Output openOutput(Sink& sink, const AVStream& source)
{
    AVFormatContext* context = nullptr;
    if (ffmpeg().avformat_alloc_output_context2(&context, nullptr, "matroska", nullptr) < 0 || !context)
        throw std::bad_alloc();
    Output output(context);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kWriteBufferBytes));
    if (!buffer)
        throw std::bad_alloc();
    // The context keeps the sink's address, so the sink must outlive the output; remux declares it
    // first for that reason. Until this call succeeds the buffer is still ours to free.
    output->pb = ffmpeg().avio_alloc_context(buffer, kWriteBufferBytes, 1, &sink, nullptr, writeToSink, seekInSink);
    if (!output->pb) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    output->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVStream* stream = ffmpeg().avformat_new_stream(output.get(), nullptr);
    if (!stream || ffmpeg().avcodec_parameters_copy(stream->codecpar, source.codecpar) < 0)
        throw std::bad_alloc();
    // The tag belongs to the source's container; zero lets the Matroska muxer choose its own.
    stream->codecpar->codec_tag = 0;
    stream->time_base = source.time_base;
    return output;
}

void copyPackets(AVFormatContext& input, int index, AVFormatContext& output, const CancelToken& token)
{
    std::unique_ptr<AVPacket, PacketFreer> packet(ffmpeg().av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    const AVRational from = input.streams[index]->time_base;
    // Read after the header is written, since the muxer may then replace the time base it was
    // offered. With 1/1000 here, a timestamp of 44100 in 1/44100 becomes 1000.
    const AVRational to = output.streams[0]->time_base;
    while (ffmpeg().av_read_frame(&input, packet.get()) >= 0) {
        token.throwIfCancelled();
        if (packet->stream_index == index) {
            ffmpeg().av_packet_rescale_ts(packet.get(), from, to);
            packet->stream_index = 0;
            // The byte position was one in the source file, so it is marked unknown.
            packet->pos = -1;
            if (ffmpeg().av_interleaved_write_frame(&output, packet.get()) < 0)
                fail(AudioFileError::unreadable);
        }
        // The muxer has taken over a packet it wrote; this releases those of the other streams.
        ffmpeg().av_packet_unref(packet.get());
    }
    // A cancel also ends the reading: what was copied is no whole stream.
    token.throwIfCancelled();
}

void remux(AVFormatContext& input, int index, int fd, const CancelToken& token, const std::function<void()>& progress)
{
    Sink sink { fd, &progress };
    Output output = openOutput(sink, *input.streams[index]);
    if (ffmpeg().avformat_write_header(output.get(), nullptr) < 0)
        fail(AudioFileError::unreadable);
    copyPackets(input, index, *output, token);
    if (ffmpeg().av_write_trailer(output.get()) < 0)
        fail(AudioFileError::unreadable);
    // The last bytes may still be in the buffer, so a failure to write them shows only after the
    // flush.
    ffmpeg().avio_flush(output->pb);
    if (sink.failed || output->pb->error < 0)
        fail(AudioFileError::unreadable);
}

void exportAudioStream(const QString& source, const QString& destination, const CancelToken& token,
                       const std::function<void()>& progress)
{
    token.throwIfCancelled();
    const std::unique_ptr<LocalInput> input = LocalInput::open(source, token);
    if (!input)
        fail(AudioFileError::unreadable);
    const int index = ffmpeg().av_find_best_stream(input->get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        fail(hasPlayableVideo(**input) ? AudioFileError::videoWithoutSound : AudioFileError::unreadable);
    const QByteArray path = QFile::encodeName(destination);
    // O_EXCL refuses a name already in use, so the unlink below concerns a file this call created.
    // The source has been checked by now, and one without sound leaves no file behind.
    FileDescriptor fd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.isOpen())
        fail(AudioFileError::unreadable);
    try {
        remux(**input, index, fd.get(), token, progress);
    } catch (...) {
        ::unlink(path.constData());
        // Passed on unchanged, so the caller still sees whether it was a cancel or an error.
        throw;
    }
}

} // namespace

AudioStreamExporter ffmpegAudioStreamExporter()
{
    return exportAudioStream;
}

} // namespace cantomelle
