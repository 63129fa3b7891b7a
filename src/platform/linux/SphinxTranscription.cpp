#include "platform/linux/SphinxTranscription.h"

#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxSentences.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "runtime/OneShot.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cantomelle {

struct SphinxTranscription::State {
    // Lent by the warm decoder; given back by the decoding thread once it is done with it.
    std::shared_ptr<SphinxDecoder> decoder;
    SphinxSentences sentences;
    bool volatileResults = true;
    AsyncStream<LiveTranscriptPiece> pieces;
    std::optional<AnalyzerInputStream> input;
    std::thread worker;

    std::mutex lock;
    std::condition_variable changed;
    bool finishing = false;
    bool cancelled = false;
    bool ended = false;
    std::vector<OneShot<>> waiters;
    std::exception_ptr error;
    // Where the caller's timeline restarts: (seconds fed to the decoder, time on the timeline).
    std::vector<std::pair<double, double>> anchors;
    // The end of the last final piece: the next one never starts before it.
    std::optional<double> finalEnd;

    bool isCancelled()
    {
        std::lock_guard guard(lock);
        return cancelled;
    }

    double onTimeline(double decoded) const
    {
        auto anchor = std::upper_bound(anchors.begin(), anchors.end(), decoded,
                                       [](double t, const auto& a) { return t < a.first; });
        if (anchor == anchors.begin())
            return decoded;
        --anchor;
        return anchor->second + (decoded - anchor->first);
    }

    void report(const SphinxUtterance& utterance, bool isFinal)
    {
        double start = onTimeline(utterance.start());
        double end = onTimeline(utterance.end());
        if (finalEnd && start < *finalEnd) {
            // A piece moved to the end of the last one still covers one decoder frame.
            start = *finalEnd;
            end = std::max(end, start + 0.01);
        }
        if (isFinal)
            finalEnd = end;
        pieces.yield(LiveTranscriptPiece{utterance.text(), start, end, isFinal});
    }

    void reportWritten()
    {
        for (const auto& utterance : sentences.takeWritten())
            report(utterance, true);
    }

    void decode(const AudioBuffer& buffer)
    {
        if (!(buffer.format() == AudioFormat::speech16k()) || !decoder->feed(buffer.samples<std::int16_t>(0), buffer.frameLength()))
            throw SpeechEngineError(SpeechEngineError::assistantDomain, 1101,
                                    QStringLiteral("The speech decoder could not take the audio."));
        for (auto& utterance : decoder->takeClosed())
            sentences.closed(std::move(utterance));
        sentences.heard(decoder->secondsFed(), decoder->inSpeech());
        reportWritten();
        if (volatileResults) {
            if (auto partial = decoder->partial())
                report(sentences.written(*partial), false);
        }
    }

    // The decoding thread: everything fed is decoded; the last utterance is settled when the
    // input ends, and the pieces end once the caller finishes or cancels.
    void run()
    {
        try {
            while (auto next = input->take()) {
                if (isCancelled())
                    break;
                // Only where the caller's time line jumps: a file or a relay stamps every buffer.
                if (next->start && std::abs(onTimeline(decoder->secondsFed()) - *next->start) > 1e-6)
                    anchors.emplace_back(decoder->secondsFed(), *next->start);
                if (next->buffer)
                    decode(*next->buffer);
            }
            if (!isCancelled()) {
                for (auto& utterance : decoder->finish())
                    sentences.closed(std::move(utterance));
                sentences.finish();
                reportWritten();
            }
        } catch (...) {
            std::lock_guard guard(lock);
            error = std::current_exception();
        }
        // Whatever the caller still feeds is dropped, so that a feeder waiting for room goes on.
        input->terminate();
        // Back to the warm decoder before the caller hears of the end, so that the next
        // dictation finds it free.
        decoder.reset();
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return finishing || cancelled || error; });
        pieces.finish(cancelled ? nullptr : error);
        ended = true;
        auto wake = std::exchange(waiters, {});
        guard.unlock();
        for (auto& waiter : wake)
            waiter.complete();
    }

    // Main thread: resumes once the decoding thread has ended.
    static QCoro::Task<void> workerEnded(std::shared_ptr<State> state)
    {
        OneShot<> waiter;
        {
            std::lock_guard guard(state->lock);
            if (state->ended)
                co_return;
            state->waiters.push_back(waiter);
        }
        co_await waiter;
    }

    void stop()
    {
        {
            std::lock_guard guard(lock);
            cancelled = true;
        }
        changed.notify_all();
        if (input)
            input->terminate();
    }
};

SphinxTranscription::SphinxTranscription(std::shared_ptr<SphinxDecoder> decoder, bool volatileResults)
    : m_state(std::make_shared<State>())
{
    m_state->decoder = std::move(decoder);
    m_state->volatileResults = volatileResults;
}

SphinxTranscription::~SphinxTranscription()
{
    m_state->stop();
    if (m_state->worker.joinable())
        m_state->worker.join();
    m_state->pieces.finish();
}

AsyncStream<LiveTranscriptPiece> SphinxTranscription::pieces() const
{
    return m_state->pieces;
}

QCoro::Task<void> SphinxTranscription::start(AnalyzerInputStream input)
{
    if (m_state->worker.joinable() || m_state->isCancelled())
        throw SpeechEngineError(SpeechEngineError::assistantDomain, 1101,
                                QStringLiteral("The transcription was already started."));
    m_state->input = std::move(input);
    m_state->worker = std::thread([state = m_state] { state->run(); });
    co_return;
}

QCoro::Task<void> SphinxTranscription::finish()
{
    auto state = m_state;
    {
        std::lock_guard guard(state->lock);
        state->finishing = true;
    }
    state->changed.notify_all();
    if (!state->worker.joinable())
        co_return;
    co_await State::workerEnded(state);
    std::lock_guard guard(state->lock);
    if (state->error && !state->cancelled)
        std::rethrow_exception(state->error);
}

QCoro::Task<void> SphinxTranscription::cancel()
{
    auto state = m_state;
    state->stop();
    if (!state->worker.joinable()) {
        // Never started: the decoder goes back untouched.
        state->decoder.reset();
        state->pieces.finish();
        co_return;
    }
    co_await State::workerEnded(state);
}

namespace {

enum class Borrowing { queued, freeOrOwn };

QCoro::Task<std::shared_ptr<LiveTranscription>> prepareTranscription(std::shared_ptr<WarmSphinxDecoder> decoders,
                                                                        bool volatileResults, Borrowing borrowing,
                                                                        QLocale locale, bool hinted)
{
    if (!SphinxModel::supports(locale))
        throw LiveTranscriptionUnavailableError(LiveTranscriptionUnavailable::language);
    if (!decoders->model().isInstalled())
        throw LiveTranscriptionUnavailableError(LiveTranscriptionUnavailable::modelNotInstalled);
    // Two statements: GCC 12 miscompiles co_await inside a conditional expression.
    std::shared_ptr<SphinxDecoder> decoder;
    if (borrowing == Borrowing::queued)
        decoder = co_await decoders->borrowed(hinted);
    else
        decoder = co_await decoders->borrowedFreeOrOwn();
    if (!decoder)
        throw LiveTranscriptionUnavailableError(LiveTranscriptionUnavailable::failed);
    co_return std::shared_ptr<LiveTranscription>(
        std::make_shared<SphinxTranscription>(std::move(decoder), volatileResults));
}

} // namespace

LiveTranscriberSource sphinxTranscriberSource(std::shared_ptr<WarmSphinxDecoder> decoders, bool volatileResults)
{
    // The decoder listens with the hints the application prepared it with: preparing the list
    // given here would delay the start.
    return {[decoders = std::move(decoders), volatileResults](QLocale locale, QStringList hints) {
        return prepareTranscription(decoders, volatileResults, Borrowing::queued, std::move(locale),
                                    !hints.isEmpty());
    }};
}

LiveTranscriberSource sphinxNoteTranscriberSource(std::shared_ptr<WarmSphinxDecoder> decoders)
{
    return {[decoders = std::move(decoders)](QLocale locale, QStringList) {
        return prepareTranscription(decoders, false, Borrowing::freeOrOwn, std::move(locale), false);
    }};
}

} // namespace cantomelle
