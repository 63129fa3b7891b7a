/*
 * Converts audio between two fixed formats through a libswresample context. make() checks the
 * formats and hands out only converters whose context is initialised; convert() and drain() then
 * share run(), which differs for them only in whether there is input. The context keeps samples
 * between calls, so the order of calls matters: input first, then draining.
 */
#include "platform/linux/SwrAudioConverter.h"

#include "platform/linux/FfmpegSampleFormat.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <array>
#include <limits>

namespace cantomelle {

namespace {

// libswresample takes at most this many planes in one call here.
constexpr int kMaxPlanes = 64;

} // namespace

std::unique_ptr<AudioConverter> SwrAudioConverter::make(const AudioFormat& from, const AudioFormat& to)
{
    // The rates are passed on as int, and run() has room for kMaxPlanes plane pointers, so
    // anything beyond either is refused here.
    if (!from.isUsable() || !to.isUsable() || !isWholeFfmpegRate(from.sampleRate) || !isWholeFfmpegRate(to.sampleRate)
        || from.channels > kMaxPlanes || to.channels > kMaxPlanes)
        return nullptr;
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    av_channel_layout_default(&inLayout, from.channels);
    av_channel_layout_default(&outLayout, to.channels);
    SwrContext* context = nullptr;
    const int made = swr_alloc_set_opts2(&context, &outLayout, ffmpegSampleFormat(to), int(to.sampleRate), &inLayout,
                                         ffmpegSampleFormat(from), int(from.sampleRate), 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    // swr_free accepts a pointer to null, so one path covers both a failed allocation and a failed
    // initialisation.
    if (made < 0 || !context || swr_init(context) < 0) {
        swr_free(&context);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<AudioConverter>(new SwrAudioConverter(from, to, context));
}

SwrAudioConverter::SwrAudioConverter(const AudioFormat& from, const AudioFormat& to, SwrContext* context)
    : m_from(from), m_to(to), m_context(context)
{
}

SwrAudioConverter::~SwrAudioConverter()
{
    swr_free(&m_context);
}

AudioConverter::Status SwrAudioConverter::convert(const AudioBuffer& input, AudioBuffer& output)
{
    if (!(input.format() == m_from))
        return Status::error;
    return run(&input, output);
}

AudioConverter::Status SwrAudioConverter::drain(AudioBuffer& output)
{
    return run(nullptr, output);
}

AudioConverter::Status SwrAudioConverter::run(const AudioBuffer* input, AudioBuffer& output)
{
    // The capacity is passed to swr_convert as an int and must fit one.
    if (!(output.format() == m_to) || output.frameCapacity() > std::uint32_t(std::numeric_limits<int>::max()))
        return Status::error;
    std::array<std::uint8_t*, kMaxPlanes> out{};
    for (int i = 0; i < output.bufferCount(); ++i) {
        out[std::size_t(i)] = reinterpret_cast<std::uint8_t*>(output.data(i));
        if (!out[std::size_t(i)])
            return Status::error;
    }
    std::array<const std::uint8_t*, kMaxPlanes> in{};
    int inFrames = 0;
    if (input) {
        for (int i = 0; i < input->bufferCount(); ++i) {
            in[std::size_t(i)] = reinterpret_cast<const std::uint8_t*>(input->data(i));
            if (!in[std::size_t(i)])
                return Status::error;
        }
        inFrames = int(input->frameLength());
    }
    // Null input with zero frames flushes what the context still holds. Input that does not fit
    // into the output stays in the context for a later call.
    const int produced = swr_convert(m_context, out.data(), int(output.frameCapacity()),
                                     input ? in.data() : nullptr, inFrames);
    if (produced < 0) {
        output.setFrameLength(0);
        return Status::error;
    }
    output.setFrameLength(std::uint32_t(produced));
    // A full output may mean that more is waiting. With a capacity of 1024, 1024 frames give
    // haveData, while 700 give inputRanDry, or endOfStream when draining.
    if (std::uint32_t(produced) == output.frameCapacity())
        return Status::haveData;
    return input ? Status::inputRanDry : Status::endOfStream;
}

} // namespace cantomelle
