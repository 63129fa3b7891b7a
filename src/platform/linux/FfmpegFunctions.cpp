/*
 * Loads libavformat and libavcodec at run time and shares one table of their functions across the
 * process. The first call of ffmpeg() fills the table through bindFunctions and later calls return
 * the same one. An empty result is kept as well, so after a failed load each call throws without
 * trying again.
 */
#include "platform/linux/FfmpegFunctions.h"

#include "platform/AudioFileReader.h"
#include "platform/linux/SharedLibrary.h"

extern "C" {
#include <libavutil/macros.h>
}

#include <optional>

namespace cantomelle {

namespace {

// The versions the headers describe: another major version has another layout.
constexpr const char* kFormatLibrary = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
// AV_STRINGIFY expands the macro before quoting it: a major version of 60 gives
// "libavcodec.so.60".
constexpr const char* kCodecLibrary = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);

// The member and the symbol share one name, so a single argument gives both. A function added to
// the struct needs a line below too, or its pointer stays null.
#define CANTOMELLE_BIND(library, name) library.bind(functions.name, #name)

FfmpegFunctions bindFunctions()
{
    FfmpegFunctions functions {};
    const SharedLibrary format(kFormatLibrary);
    CANTOMELLE_BIND(format, av_find_best_stream);
    CANTOMELLE_BIND(format, av_interleaved_write_frame);
    CANTOMELLE_BIND(format, av_read_frame);
    CANTOMELLE_BIND(format, av_write_trailer);
    CANTOMELLE_BIND(format, avformat_alloc_context);
    CANTOMELLE_BIND(format, avformat_alloc_output_context2);
    CANTOMELLE_BIND(format, avformat_close_input);
    CANTOMELLE_BIND(format, avformat_find_stream_info);
    CANTOMELLE_BIND(format, avformat_free_context);
    CANTOMELLE_BIND(format, avformat_new_stream);
    CANTOMELLE_BIND(format, avformat_open_input);
    CANTOMELLE_BIND(format, avformat_write_header);
    CANTOMELLE_BIND(format, avio_alloc_context);
    CANTOMELLE_BIND(format, avio_context_free);
    CANTOMELLE_BIND(format, avio_flush);
    const SharedLibrary codec(kCodecLibrary);
    CANTOMELLE_BIND(codec, av_packet_alloc);
    CANTOMELLE_BIND(codec, av_packet_free);
    CANTOMELLE_BIND(codec, av_packet_rescale_ts);
    CANTOMELLE_BIND(codec, av_packet_unref);
    CANTOMELLE_BIND(codec, avcodec_alloc_context3);
    CANTOMELLE_BIND(codec, avcodec_find_decoder);
    CANTOMELLE_BIND(codec, avcodec_free_context);
    CANTOMELLE_BIND(codec, avcodec_open2);
    CANTOMELLE_BIND(codec, avcodec_parameters_copy);
    CANTOMELLE_BIND(codec, avcodec_parameters_to_context);
    CANTOMELLE_BIND(codec, avcodec_receive_frame);
    CANTOMELLE_BIND(codec, avcodec_send_packet);
    return functions;
}

#undef CANTOMELLE_BIND

} // namespace

const FfmpegFunctions& ffmpeg()
{
    // The language runs this initialization once even when several threads arrive together; the
    // others wait for it.
    static const std::optional<FfmpegFunctions> functions = loadFunctions(bindFunctions, "media");
    if (!functions)
        throw AudioFileReadError(AudioFileError::librariesMissing);
    return *functions;
}

} // namespace cantomelle
