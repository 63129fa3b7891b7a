#include "platform/linux/SphinxRecognizer.h"

#include "platform/linux/SphinxDecoder.h"

#include <QStringList>

#include <array>
#include <atomic>
#include <thread>

namespace cantomelle {

namespace {

// One request's recognition on its own thread.
class SphinxRecognitionTask final : public SpeechRecognitionTask {
public:
    SphinxRecognitionTask(SphinxModel model, AudioConverterFactory makeConverter,
                          std::shared_ptr<SpeechAudioBufferRecognitionRequest> request,
                          SpeechRecognitionResultHandler handler)
        : m_request(std::move(request))
    {
        m_worker = std::thread([this, model = std::move(model), makeConverter = std::move(makeConverter),
                                handler = std::move(handler)] { run(model, makeConverter, handler); });
    }

    ~SphinxRecognitionTask() override
    {
        cancel();
        m_worker.join();
    }

    void finish() override { m_request->endAudio(); }
    void cancel() override
    {
        m_cancelled = true;
        m_request->abandon();
    }

private:
    void run(const SphinxModel& model, const AudioConverterFactory& makeConverter,
             const SpeechRecognitionResultHandler& handler)
    {
        auto decoder = SphinxDecoder::load(model);
        if (!decoder) {
            fail(handler, SpeechEngineError::lsrDomain, 102, QStringLiteral("The speech model could not be loaded."));
            return;
        }
        std::unique_ptr<AudioConverter> converter;
        while (auto buffer = m_request->takeAudio()) {
            if (m_cancelled)
                return;
            const AudioBuffer* speech = buffer->get();
            std::shared_ptr<AudioBuffer> converted;
            if (!((*buffer)->format() == AudioFormat::speech16k())) {
                if (!converter || !(converter->inputFormat() == (*buffer)->format()))
                    converter = makeConverter((*buffer)->format(), AudioFormat::speech16k());
                converted = converter ? convert(**buffer, *converter) : nullptr;
                if (!converted)
                    continue;
                speech = converted.get();
            }
            if (!decoder->feed(speech->samples<std::int16_t>(0), speech->frameLength())) {
                fail(handler, SpeechEngineError::assistantDomain, 1101, QStringLiteral("The speech decoder failed."));
                return;
            }
            collect(decoder->takeClosed());
            if (!m_closedJustNow.empty())
                deliver(handler, {}, false, true);
            else if (auto partial = decoder->partial(); partial && m_request->shouldReportPartialResults)
                deliver(handler, partial->words, false, false);
        }
        if (m_cancelled)
            return;
        collect(decoder->finish());
        if (m_words.empty()) {
            fail(handler, SpeechEngineError::assistantDomain, 1110, QStringLiteral("No speech detected"));
            return;
        }
        deliver(handler, {}, true, true);
    }

    static std::shared_ptr<AudioBuffer> convert(const AudioBuffer& buffer, AudioConverter& converter)
    {
        const double frames = double(buffer.frameLength()) * 16000 / buffer.format().sampleRate + 32;
        auto output = AudioBuffer::make(AudioFormat::speech16k(), std::uint32_t(frames));
        if (!output || converter.convert(buffer, *output) == AudioConverter::Status::error)
            return nullptr;
        return output;
    }

    void collect(std::vector<SphinxUtterance> closed)
    {
        m_closedJustNow = std::move(closed);
        for (const auto& utterance : m_closedJustNow)
            m_words.insert(m_words.end(), utterance.words.begin(), utterance.words.end());
    }

    // The whole request's words so far, then the open utterance's.
    void deliver(const SpeechRecognitionResultHandler& handler, const std::vector<SphinxWord>& open, bool isFinal,
                 bool closesUtterance)
    {
        SpeechRecognitionResult result;
        result.isFinal = isFinal;
        result.hasSpeechRecognitionMetadata = closesUtterance;
        QStringList texts;
        for (const auto* words : std::array<const std::vector<SphinxWord>*, 2>{&m_words, &open}) {
            for (const auto& word : *words) {
                texts.push_back(word.text);
                result.bestTranscription.segments.push_back(SpeechTranscriptionSegment{word.text, word.start, word.end - word.start});
            }
        }
        result.bestTranscription.formattedString = texts.join(QLatin1Char(' '));
        if (!m_cancelled)
            handler(std::move(result), std::nullopt);
    }

    void fail(const SpeechRecognitionResultHandler& handler, const QString& domain, qint64 code, const QString& text)
    {
        if (!m_cancelled)
            handler(std::nullopt, SpeechEngineError(domain, code, text));
    }

    std::shared_ptr<SpeechAudioBufferRecognitionRequest> m_request;
    std::atomic<bool> m_cancelled{false};
    std::vector<SphinxWord> m_words;
    std::vector<SphinxUtterance> m_closedJustNow;
    std::thread m_worker;
};

} // namespace

SphinxRecognizer::SphinxRecognizer(SphinxModel model, AudioConverterFactory makeConverter)
    : m_model(std::move(model)), m_makeConverter(std::move(makeConverter))
{
}

std::unique_ptr<SpeechRecognitionTask> SphinxRecognizer::recognitionTask(
    std::shared_ptr<SpeechAudioBufferRecognitionRequest> request, SpeechRecognitionResultHandler handler)
{
    return std::make_unique<SphinxRecognitionTask>(m_model, m_makeConverter, std::move(request), std::move(handler));
}

SpeechRecognizerFactory sphinxRecognizerFactory(SphinxModel model, AudioConverterFactory makeConverter)
{
    return [model = std::move(model), makeConverter = std::move(makeConverter)](const QLocale& locale)
               -> std::shared_ptr<SpeechRecognizer> {
        if (!SphinxModel::supports(locale))
            return nullptr;
        return std::make_shared<SphinxRecognizer>(model, makeConverter);
    };
}

} // namespace cantomelle
