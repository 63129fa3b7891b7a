/*
 * Turns a speech request into results on a thread of its own. The task asks the warm decoder for a
 * decoder, and its worker waits for the hand-off, then pulls audio from the request, converts it
 * to the 16 kHz speech format where needed and feeds it. Closed utterances pass through
 * SphinxSentences, and the words it settles pile up in m_words, from which results are built. The
 * handler is called on the worker thread, so it has to be ready for that.
 */
#include "platform/linux/SphinxRecognizer.h"

#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxSentences.h"
#include "platform/linux/WarmSphinxDecoder.h"

#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cantomelle {

namespace {

// Where the warm decoder hands a decoder to a task's thread, which waits for it; a task
// cancelled meanwhile lets it go at once.
struct DecoderHandOff {
    // Guards the two flags and the decoder, which the lender, the worker and the canceller touch
    // from different threads.
    std::mutex lock;
    std::condition_variable arrived;
    // Kept apart from the pointer because a null decoder is an answer too: it ends the wait and is
    // reported as a failed load.
    bool received = false;
    bool abandoned = false;
    std::shared_ptr<SphinxDecoder> decoder;
};

// One request's recognition on its own thread.
class SphinxRecognitionTask final : public SpeechRecognitionTask {
public:
    SphinxRecognitionTask(std::shared_ptr<WarmSphinxDecoder> decoders, AudioConverterFactory makeConverter,
                          std::shared_ptr<SpeechAudioBufferRecognitionRequest> request,
                          SpeechRecognitionResultHandler handler)
        : m_request(std::move(request)), m_sentences(m_request->addsPunctuation)
    {
        // The callback holds the hand-off and not the task, so it may still be called after the
        // task is gone.
        auto receive = [handOff = m_handOff](std::shared_ptr<SphinxDecoder> decoder) {
            std::lock_guard guard(handOff->lock);
            handOff->received = true;
            // After a cancel nobody would pick the decoder up, so it is left in the parameter and
            // let go on return.
            if (!handOff->abandoned)
                handOff->decoder = std::move(decoder);
            handOff->arrived.notify_all();
        };
        // Only whether there are contextual strings is passed on, not the strings themselves.
        decoders->borrow(std::move(receive), !m_request->contextualStrings.isEmpty());
        // Started last, since run() uses the members through this; the destructor joins before
        // they go.
        m_worker = std::thread([this, makeConverter = std::move(makeConverter), handler = std::move(handler)] {
            run(makeConverter, handler);
        });
    }

    ~SphinxRecognitionTask() override
    {
        // The cancel has to come before the join, or a worker still waiting for its decoder could
        // hold the join up. Because of the join, the task must not be destroyed from inside its
        // handler, which runs on the worker.
        cancel();
        m_worker.join();
    }

    void finish() override { m_request->endAudio(); }
    void cancel() override
    {
        // Set before the worker is woken, so that it sees the flag at its next check and leaves
        // without a result.
        m_cancelled = true;
        m_request->abandon();
        // Declared outside the locked block so that a decoder nobody took is released after the
        // lock is, whatever its release runs.
        std::shared_ptr<SphinxDecoder> unused;
        {
            std::lock_guard guard(m_handOff->lock);
            m_handOff->abandoned = true;
            unused = std::move(m_handOff->decoder);
            m_handOff->arrived.notify_all();
        }
    }

private:
    std::shared_ptr<SphinxDecoder> waitForDecoder()
    {
        std::unique_lock guard(m_handOff->lock);
        // The condition also covers a decoder that arrived before the wait began, when the
        // notification has already passed.
        m_handOff->arrived.wait(guard, [&] { return m_handOff->received || m_handOff->abandoned; });
        return std::move(m_handOff->decoder);
    }

    void run(const AudioConverterFactory& makeConverter, const SpeechRecognitionResultHandler& handler)
    {
        auto decoder = waitForDecoder();
        if (m_cancelled)
            return;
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
                // One converter serves successive buffers and is replaced only when the incoming
                // format changes.
                if (!converter || !(converter->inputFormat() == (*buffer)->format()))
                    converter = makeConverter((*buffer)->format(), AudioFormat::speech16k());
                converted = converter ? convert(**buffer, *converter) : nullptr;
                // A buffer that cannot be converted is skipped and the request goes on with the
                // next.
                if (!converted)
                    continue;
                speech = converted.get();
            }
            if (!decoder->feed(speech->samples<std::int16_t>(0), speech->frameLength())) {
                // Given up before the handler hears of the failure, as at the normal end.
                decoder.reset();
                fail(handler, SpeechEngineError::assistantDomain, 1101, QStringLiteral("The speech decoder failed."));
                return;
            }
            // Closed utterances go in before the position is reported. With one held that ended at
            // 2.0 s and 3.2 s fed, heard() called first could see a pause of 1.2 s and end the
            // sentence, although a newer utterance had already followed.
            for (auto& utterance : decoder->takeClosed())
                m_sentences.closed(std::move(utterance));
            m_sentences.heard(decoder->secondsFed(), decoder->inSpeech());
            // Settled words go out even when partial results are off; the open utterance is then
            // left out until a later buffer.
            if (collectWritten())
                deliver(handler, {}, false, true);
            else if (auto partial = decoder->partial(); partial && m_request->shouldReportPartialResults)
                deliver(handler, m_sentences.written(*partial).words, false, false);
        }
        if (m_cancelled)
            return;
        // The order matters: the last utterances go in, finish() releases the one still held, and
        // only then are the words collected.
        for (auto& utterance : decoder->finish())
            m_sentences.closed(std::move(utterance));
        m_sentences.finish();
        collectWritten();
        // Back to the warm decoder before the last result, so that the next dictation finds it free.
        decoder.reset();
        // A request without words ends in an error, not in an empty final result.
        if (m_words.empty()) {
            fail(handler, SpeechEngineError::assistantDomain, 1110, QStringLiteral("No speech detected"));
            return;
        }
        deliver(handler, {}, true, true);
    }

    static std::shared_ptr<AudioBuffer> convert(const AudioBuffer& buffer, AudioConverter& converter)
    {
        // Room for the resampled length plus 32 spare frames: 4800 frames at 48000 Hz need 1600,
        // so 1632 are made.
        const double frames = double(buffer.frameLength()) * 16000 / buffer.format().sampleRate + 32;
        auto output = AudioBuffer::make(AudioFormat::speech16k(), std::uint32_t(frames));
        if (!output || converter.convert(buffer, *output) == AudioConverter::Status::error)
            return nullptr;
        return output;
    }

    // True when utterances were settled just now.
    bool collectWritten()
    {
        // The words are added to those of earlier utterances, since a result repeats the whole
        // request.
        const auto written = m_sentences.takeWritten();
        for (const auto& utterance : written)
            m_words.insert(m_words.end(), utterance.words.begin(), utterance.words.end());
        return !written.empty();
    }

    // The whole request's words so far, then the open utterance's.
    void deliver(const SpeechRecognitionResultHandler& handler, const std::vector<SphinxWord>& open, bool isFinal,
                 bool closesUtterance)
    {
        SpeechRecognitionResult result;
        result.isFinal = isFinal;
        result.hasSpeechRecognitionMetadata = closesUtterance;
        QStringList texts;
        // Pointers avoid copying the word lists; settled words come first, so the segments stay in
        // spoken order.
        for (const auto* words : std::array<const std::vector<SphinxWord>*, 2>{&m_words, &open}) {
            for (const auto& word : *words) {
                texts.push_back(word.text);
                result.bestTranscription.segments.push_back(SpeechTranscriptionSegment{word.text, word.start, word.end - word.start});
            }
        }
        result.bestTranscription.formattedString = texts.join(QLatin1Char(' '));
        // Checked again here because a cancel may come while the result is being built.
        if (!m_cancelled)
            handler(std::move(result), std::nullopt);
    }

    void fail(const SpeechRecognitionResultHandler& handler, const QString& domain, qint64 code, const QString& text)
    {
        if (!m_cancelled)
            handler(std::nullopt, SpeechEngineError(domain, code, text));
    }

    std::shared_ptr<SpeechAudioBufferRecognitionRequest> m_request;
    std::shared_ptr<DecoderHandOff> m_handOff = std::make_shared<DecoderHandOff>();
    SphinxSentences m_sentences;
    // Written by whoever cancels and read by the worker without a lock, hence atomic.
    std::atomic<bool> m_cancelled{false};
    // Touched by the worker alone, so it needs no lock.
    std::vector<SphinxWord> m_words;
    std::thread m_worker;
};

} // namespace

SphinxRecognizer::SphinxRecognizer(std::shared_ptr<WarmSphinxDecoder> decoders, AudioConverterFactory makeConverter)
    : m_decoders(std::move(decoders)), m_makeConverter(std::move(makeConverter))
{
}

bool SphinxRecognizer::isAvailable() const
{
    // Looks at the disk on each call, so a model installed later is noticed.
    return m_decoders->model().isInstalled();
}

std::unique_ptr<SpeechRecognitionTask> SphinxRecognizer::recognitionTask(
    std::shared_ptr<SpeechAudioBufferRecognitionRequest> request, SpeechRecognitionResultHandler handler)
{
    return std::make_unique<SphinxRecognitionTask>(m_decoders, m_makeConverter, std::move(request), std::move(handler));
}

std::vector<QString> sphinxSupportedLocales()
{
    if (!SphinxModel::installed().isInstalled())
        return {};
    return { QStringLiteral("en-US") };
}

SpeechRecognizerFactory sphinxRecognizerFactory(std::shared_ptr<WarmSphinxDecoder> decoders,
                                                AudioConverterFactory makeConverter)
{
    return [decoders = std::move(decoders), makeConverter = std::move(makeConverter)](const QLocale& locale)
               -> std::shared_ptr<SpeechRecognizer> {
        // Recognizers made for supported locales share the same warm decoder.
        if (!SphinxModel::supports(locale))
            return nullptr;
        return std::make_shared<SphinxRecognizer>(decoders, makeConverter);
    };
}

} // namespace cantomelle
