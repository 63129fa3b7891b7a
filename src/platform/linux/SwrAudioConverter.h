/*
 * Declares a converter that owns its libswresample context and is obtained through make(), as the
 * constructor is private.
 */
#pragma once

#include "platform/AudioConverter.h"

// Declared here so that users of this header do not need the FFmpeg headers.
struct SwrContext;

namespace cantomelle {

// An audio converter over libswresample.
class SwrAudioConverter final : public AudioConverter {
public:
    // Nothing when libswresample cannot convert between the two formats.
    static std::unique_ptr<AudioConverter> make(const AudioFormat& from, const AudioFormat& to);

    ~SwrAudioConverter() override;

    const AudioFormat& inputFormat() const override { return m_from; }
    const AudioFormat& outputFormat() const override { return m_to; }
    Status convert(const AudioBuffer& input, AudioBuffer& output) override;
    Status drain(AudioBuffer& output) override;

private:
    // Takes over an initialised context, which the destructor frees.
    SwrAudioConverter(const AudioFormat& from, const AudioFormat& to, SwrContext* context);
    // A null input means draining.
    Status run(const AudioBuffer* input, AudioBuffer& output);

    AudioFormat m_from;
    AudioFormat m_to;
    SwrContext* m_context;
};

} // namespace cantomelle
