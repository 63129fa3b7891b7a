// An audio or video file imported as a note, read through FFmpeg from a file as the import does:
// it fails only in its typed ways, and what it reads comes in the format asked for, in reads of
// at most the promised size, with its position moving forward.
#include "FuzzSupport.h"

#include "platform/linux/FfmpegAudioFileReader.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace cantomelle;

namespace {

// The transcriber's format.
constexpr AudioFormat kOutput { AudioSampleType::float32, 16000, 1, false };
// Enough reads for a minute of output: a few bytes of some codecs decode to hours.
constexpr int kMostReads = 1000;

// Each refused file would print FFmpeg's complaint.
const int quietFfmpeg = (av_log_set_level(AV_LOG_QUIET), 0);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)quietFfmpeg;
    const QString path = fuzz::scratchFile(QStringLiteral("imported"), fuzz::bytes(data, size));
    try {
        const std::unique_ptr<AudioFileReader> reader = FfmpegAudioFileReader::open(path, kOutput);
        const AudioFormat& file = reader->info().fileFormat;
        fuzz::require(reader->outputFormat() == kOutput, "the output format is the one asked for");
        fuzz::require(file.sampleRate >= 1 && file.sampleRate <= 768'000 && file.channels >= 1 && file.channels <= 64,
            "an opened stream has the rate and channels of a recording");
        double position = 0;
        for (int read = 0; read < kMostReads; ++read) {
            const std::shared_ptr<AudioBuffer> buffer = reader->read();
            if (!buffer)
                break;
            fuzz::require(buffer->format() == kOutput, "a read comes in the output format");
            fuzz::require(buffer->frameLength() >= 1 && buffer->frameLength() <= AudioFileReader::maxFramesPerRead,
                "a read holds between one frame and the most promised");
            fuzz::require(reader->position() > position, "each read moves the position forward");
            position = reader->position();
        }
    } catch (const AudioFileReadError&) {
    }
    return 0;
}
