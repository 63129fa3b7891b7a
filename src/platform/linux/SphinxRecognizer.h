#pragma once

#include "platform/AudioConverter.h"
#include "platform/SpeechRecognizer.h"
#include "platform/linux/SphinxModel.h"

namespace cantomelle {

// The older engine over pocketsphinx, always on the device. Each task loads its own decoder and
// decodes the request's audio on its own thread; results carry the whole request's words.
class SphinxRecognizer final : public SpeechRecognizer {
public:
    SphinxRecognizer(SphinxModel model, AudioConverterFactory makeConverter);

    bool supportsOnDeviceRecognition() const override { return true; }
    bool isAvailable() const override { return m_model.isInstalled(); }
    std::unique_ptr<SpeechRecognitionTask> recognitionTask(std::shared_ptr<SpeechAudioBufferRecognitionRequest> request,
                                                           SpeechRecognitionResultHandler handler) override;

private:
    SphinxModel m_model;
    AudioConverterFactory m_makeConverter;
};

// A recognizer for en-US locales; nothing for any other.
SpeechRecognizerFactory sphinxRecognizerFactory(SphinxModel model, AudioConverterFactory makeConverter);

} // namespace cantomelle
