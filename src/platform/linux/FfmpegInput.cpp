#include "platform/linux/FfmpegInput.h"

#include "platform/linux/FfmpegFunctions.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

constexpr int kReadBufferBytes = 64 * 1024;
// A header may claim any size, and a demuxer allocates what a chunk claims before reading it:
// a kilobyte file could ask for gigabytes. No recording's piece comes near this.
constexpr std::size_t kLargestAllocation = std::size_t(256) << 20;

bool isPlayableVideo(const AVStream& stream)
{
    return stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC)
        && ffmpeg().avcodec_find_decoder(stream.codecpar->codec_id);
}

bool isRegularFile(int fd)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A demuxer asking for another file (a playlist's segment, a movie's reference) gets none.
int openNothing(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

std::unique_ptr<LocalInput> LocalInput::open(const QString& path, const CancelToken& token)
{
    static const bool bounded = (av_max_alloc(kLargestAllocation), true);
    (void)bounded;
    // Loaded before there is an input to close through them.
    ffmpeg();
    token.throwIfCancelled();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Non-blocking, so that a pipe in the file's place is refused instead of waited on.
    FileDescriptor fd(::open(QFile::encodeName(absolute).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isOpen() || !isRegularFile(fd.get()))
        return nullptr;
    std::unique_ptr<LocalInput> input(new LocalInput(std::move(fd), token));
    const bool opened = input->demux(absolute);
    token.throwIfCancelled();
    return opened ? std::move(input) : nullptr;
}

bool LocalInput::demux(const QString& path)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferBytes));
    if (!buffer)
        throw std::bad_alloc();
    m_io = ffmpeg().avio_alloc_context(
        buffer, kReadBufferBytes, 0, this, &LocalInput::read, nullptr, &LocalInput::seek);
    m_context = ffmpeg().avformat_alloc_context();
    if (!m_io || !m_context) {
        if (!m_io)
            av_free(buffer);
        throw std::bad_alloc();
    }
    m_context->pb = m_io;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_context->interrupt_callback = AVIOInterruptCB { &LocalInput::interrupted, this };
    m_context->io_open = openNothing;
    // The name only helps the probe guess the format from its extension.
    const QByteArray name = QFile::encodeName(path);
    if (ffmpeg().avformat_open_input(&m_context, name.constData(), nullptr, nullptr) < 0)
        return false; // the context is freed already
    const bool probed = ffmpeg().avformat_find_stream_info(m_context, nullptr) >= 0;
    m_probing = false;
    // A probe cut at its bound decided without what it could not read.
    return probed && !m_probeCut;
}

LocalInput::~LocalInput()
{
    ffmpeg().avformat_close_input(&m_context);
    if (m_io)
        av_freep(&m_io->buffer);
    ffmpeg().avio_context_free(&m_io);
}

int LocalInput::read(void* opaque, std::uint8_t* buffer, int size)
{
    auto* input = static_cast<LocalInput*>(opaque);
    if (input->m_token.isCancelled())
        return AVERROR_EXIT;
    if (input->m_probing) {
        if (input->m_probeLeft <= 0) {
            input->m_probeCut = true;
            return AVERROR(EFBIG);
        }
        size = int(std::min<std::int64_t>(size, input->m_probeLeft));
    }
    ssize_t got;
    do {
        got = ::read(input->m_fd.get(), buffer, std::size_t(size));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return AVERROR(errno);
    if (got == 0)
        return AVERROR_EOF;
    if (input->m_probing)
        input->m_probeLeft -= got;
    return int(got);
}

std::int64_t LocalInput::seek(void* opaque, std::int64_t offset, int whence)
{
    auto* input = static_cast<LocalInput*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat st { };
        return ::fstat(input->m_fd.get(), &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(input->m_fd.get(), off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

int LocalInput::interrupted(void* opaque)
{
    return static_cast<LocalInput*>(opaque)->m_token.isCancelled() ? 1 : 0;
}

bool hasPlayableVideo(const AVFormatContext& context)
{
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        if (isPlayableVideo(*context.streams[i]))
            return true;
    }
    return false;
}

} // namespace cantomelle
