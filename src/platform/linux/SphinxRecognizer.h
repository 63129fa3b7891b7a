#pragma once

#include "platform/AudioConverter.h"
#include "platform/SpeechRecognizer.h"

#include <memory>
#include <vector>

namespace cantomelle {

class WarmSphinxDecoder;

// The older engine over pocketsphinx, always on the device. Each task borrows a decoder from
// the warm decoder and decodes the request's audio on its own thread; results carry the whole
// request's words, written as sentences when the request adds punctuation.
class SphinxRecognizer final : public SpeechRecognizer {
public:
    SphinxRecognizer(std::shared_ptr<WarmSphinxDecoder> decoders, AudioConverterFactory makeConverter);

    bool supportsOnDeviceRecognition() const override { return true; }
    bool isAvailable() const override;
    std::unique_ptr<SpeechRecognitionTask> recognitionTask(std::shared_ptr<SpeechAudioBufferRecognitionRequest> request,
                                                           SpeechRecognitionResultHandler handler) override;

private:
    std::shared_ptr<WarmSphinxDecoder> m_decoders;
    AudioConverterFactory m_makeConverter;
};

// A recognizer for en-US locales over the warm decoder; nothing for any other.
SpeechRecognizerFactory sphinxRecognizerFactory(std::shared_ptr<WarmSphinxDecoder> decoders,
                                                AudioConverterFactory makeConverter);
// The locales of the installed models: en-US when Debian's model is there, else none.
std::vector<QString> sphinxSupportedLocales();

} // namespace cantomelle
