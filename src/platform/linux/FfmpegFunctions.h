#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace cantomelle {

// The demuxing and decoding functions of FFmpeg, typed from its headers. These libraries pull
// in dozens of codec and protocol libraries that only importing and exporting media need, so
// they are loaded at the first use; avutil stays linked and is called directly.
struct FfmpegFunctions {
    decltype(&::av_find_best_stream) av_find_best_stream;
    decltype(&::av_interleaved_write_frame) av_interleaved_write_frame;
    decltype(&::av_read_frame) av_read_frame;
    decltype(&::av_write_trailer) av_write_trailer;
    decltype(&::avformat_alloc_context) avformat_alloc_context;
    decltype(&::avformat_alloc_output_context2) avformat_alloc_output_context2;
    decltype(&::avformat_close_input) avformat_close_input;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info;
    decltype(&::avformat_free_context) avformat_free_context;
    decltype(&::avformat_new_stream) avformat_new_stream;
    decltype(&::avformat_open_input) avformat_open_input;
    decltype(&::avformat_write_header) avformat_write_header;
    decltype(&::avio_alloc_context) avio_alloc_context;
    decltype(&::avio_context_free) avio_context_free;
    decltype(&::avio_flush) avio_flush;

    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_rescale_ts) av_packet_rescale_ts;
    decltype(&::av_packet_unref) av_packet_unref;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_find_decoder) avcodec_find_decoder;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_parameters_copy) avcodec_parameters_copy;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
};

// The functions, loaded at the first call, once for the process and from any thread. Throws
// AudioFileReadError (librariesMissing) when a library or a function of it cannot be loaded;
// the loader's words are logged once.
const FfmpegFunctions& ffmpeg();

} // namespace cantomelle
