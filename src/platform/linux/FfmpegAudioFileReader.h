#pragma once

#include "platform/AudioFileReader.h"

#include <memory>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace cantomelle {

class LocalInput;

// Reads the first audio stream of any audio or video file through FFmpeg: demuxed, decoded and
// resampled to the output format. Only local regular files are opened.
class FfmpegAudioFileReader final : public AudioFileReader {
public:
    // Throws AudioFileReadError, or Cancelled once `token` is: the opening and every later
    // read of the file stop then.
    static std::unique_ptr<AudioFileReader> open(
        const QString& path, std::optional<AudioFormat> output, const CancelToken& token = {});

    ~FfmpegAudioFileReader() override;

    const AudioFileInfo& info() const override { return m_info; }
    const AudioFormat& outputFormat() const override { return m_output; }
    std::shared_ptr<AudioBuffer> read(const CancelToken& token) override;
    double position() const override;

private:
    FfmpegAudioFileReader() = default;

    void openStream(const QString& path, const CancelToken& token);
    void openDecoder();
    std::int64_t countFrames(const CancelToken& token);
    // Decodes until the queue holds a whole read or the stream has ended.
    void fill(const CancelToken& token);
    void decodeQueued();
    void convert(const AVFrame* frame);
    void prepareResampler(const AVFrame& frame);

    QString m_path;
    AudioFileInfo m_info;
    AudioFormat m_output;
    std::unique_ptr<LocalInput> m_input;
    // Held by m_input.
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    SwrContext* m_resampler = nullptr;
    AVAudioFifo* m_queue = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    // What the resampler was set up for: the decoder may change it mid-stream.
    int m_resamplerFormat = -1;
    int m_resamplerRate = 0;
    int m_resamplerChannels = 0;
    bool m_demuxed = false;
    bool m_decoded = false;
    std::int64_t m_framesRead = 0;
};

// The opener the composition root hands to note capture.
AudioFileOpener ffmpegAudioFileOpener();

} // namespace cantomelle
