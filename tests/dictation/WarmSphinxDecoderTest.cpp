// The warm decoder on Debian's pocketsphinx recordings: one decoder kept between dictations and
// lent to either engine, with nothing of one dictation reaching the next.
#include "platform/linux/WarmSphinxDecoder.h"
#include "dictation/RecognitionFeed.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"
#include "support/platform/AudioSamples.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace cantomelle {

// googletest finds this by argument-dependent lookup when a comparison of pieces fails, so it has
// to stand in cantomelle and not in the unnamed namespace below, where it would not be found.
void PrintTo(const LiveTranscriptPiece& piece, std::ostream* out)
{
    *out << (piece.isFinal ? "final " : "volatile ") << '"' << piece.text.toStdString() << "\" " << piece.start << "-"
         << piece.end;
}

namespace {

const QString kData = QStringLiteral("/usr/share/pocketsphinx/test/data");
const QLocale kEnglish(QStringLiteral("en-US"));

void pumpUntil(const std::function<bool()>& done)
{
    // The limit is real time on a steady clock, as the decoder works on real audio. On a timeout
    // ASSERT_LT returns from this function only: the test is marked failed, but its caller carries
    // on.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        test::runUntilIdle();
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "never got there";
        std::this_thread::yield();
    }
}

// The pieces of one transcription as they arrive.
struct Pieces {
    // Volatile and final pieces alike, in order of arrival, so comparing two dictations compares
    // their passing guesses as well as their final text.
    std::vector<LiveTranscriptPiece> all;
    bool ended = false;

    double heardUpTo() const { return all.empty() ? 0 : all.back().end; }
};

// Both pointers are taken by value, so the coroutine's frame keeps the transcription and the list
// alive while it is suspended. An error ends the reading just as the end of the stream does, and
// `ended` is set either way, so whoever waits for it is not left hanging.
QCoro::Task<void> readPieces(std::shared_ptr<LiveTranscription> transcription, std::shared_ptr<Pieces> into)
{
    auto stream = transcription->pieces();
    try {
        while (auto piece = co_await stream.next())
            into->all.push_back(*piece);
    } catch (...) {
    }
    into->ended = true;
}

// The newer engine's running dictation, fed straight from the buffers of a recording.
struct NewerDictation {
    // Members are initialised in the order they are declared: the input and the list first, then
    // the transcription, whose audio format the feed needs. A QCoro task runs at once up to its
    // first suspension, so the reading is under way before start() below can bring a piece.
    explicit NewerDictation(const LiveTranscriberSource& source)
        : transcription(test::waitFor(source.prepare(kEnglish, {}))),
          feed(RecognitionFeed::forNewerEngine(transcription->audioFormat(), input, SwrAudioConverter::make)),
          reading(readPieces(transcription, pieces))
    {
        test::waitFor(transcription->start(input));
    }

    // Feeds the buffers from `from` up to but not including `to`, with no pause between them, so a
    // recording plays faster than it would be spoken.
    void play(const std::vector<std::shared_ptr<AudioBuffer>>& buffers, std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i)
            feed->append(*buffers[i]);
    }

    std::vector<LiveTranscriptPiece> finish()
    {
        // The feed is closed first so that the engine sees the end of the audio. Finishing alone
        // is not enough for the result: the last pieces may still be on their way until the stream
        // has ended.
        feed->close();
        test::waitFor(transcription->finish());
        pumpUntil([this] { return pieces->ended; });
        return pieces->all;
    }

    AnalyzerInputStream input;
    std::shared_ptr<Pieces> pieces = std::make_shared<Pieces>();
    std::shared_ptr<LiveTranscription> transcription;
    std::shared_ptr<RecognitionFeed> feed;
    QCoro::Task<void> reading;
};

// The dictation is gone when this returns, so a second call on the same source can be served by
// the decoder the first one used. A chunk of 1024 frames is 64 ms at 16 kHz.
std::vector<LiveTranscriptPiece> dictate(const LiveTranscriberSource& source, const test::Recording& recording)
{
    NewerDictation dictation(source);
    const auto buffers = test::chunked(recording, 1024);
    dictation.play(buffers, 0, buffers.size());
    return dictation.finish();
}

// The older engine's last result for the whole recording.
SpeechRecognitionResult recognise(SpeechRecognizer& recognizer, const test::Recording& recording)
{
    // Shared between the handler and the polling below, and locked because the handler need not
    // run on the test's thread.
    struct Collected {
        std::mutex lock;
        std::optional<SpeechRecognitionResult> last;
        bool ended = false;
    };
    auto collected = std::make_shared<Collected>();
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    auto task = recognizer.recognitionTask(
        request, [collected](std::optional<SpeechRecognitionResult> result, std::optional<SpeechEngineError> error) {
            std::lock_guard guard(collected->lock);
            // An error without a result leaves the last result in place.
            if (result)
                collected->last = result;
            // Once set it stays set: an error or a final result ends the wait, and a later partial
            // result can't undo that.
            collected->ended = collected->ended || error || (result && result->isFinal);
        });
    for (const auto& buffer : test::chunked(recording, 1024))
        request->append(buffer);
    request->endAudio();
    pumpUntil([&] {
        std::lock_guard guard(collected->lock);
        return collected->ended;
    });
    // Let go before the lock is taken, since a handler called meanwhile would need the same mutex.
    task.reset();
    std::lock_guard guard(collected->lock);
    EXPECT_TRUE(collected->last && collected->last->isFinal);
    // With no result at all the caller gets an empty one, so its comparisons fail instead of
    // reading an empty optional.
    return collected->last.value_or(SpeechRecognitionResult {});
}

// Reduces the segments to each word and its start time, which compare directly with EXPECT_EQ.
std::vector<std::pair<QString, double>> segmentsOf(const SpeechRecognitionResult& result)
{
    std::vector<std::pair<QString, double>> segments;
    for (const auto& segment : result.bestTranscription.segments)
        segments.emplace_back(segment.substring, segment.timestamp);
    return segments;
}

class WarmSphinxDecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kData + QStringLiteral("/goforward.raw")))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        goForward = test::readRaw16kFile(kData + QStringLiteral("/goforward.raw"));
        librivox = test::readWavFile(kData + QStringLiteral("/librivox/sense_and_sensibility_01_austen_64kb-0870.wav"));
    }

    // Each call gives a separate holder with its own count of loads, so a reference run on one
    // does not show in the loads() of another.
    static std::shared_ptr<WarmSphinxDecoder> freshDecoder()
    {
        return std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
    }

    test::Recording goForward;
    test::Recording librivox;
};

TEST_F(WarmSphinxDecoderTest, ADictationOnTheKeptDecoderHearsExactlyWhatAFreshDecoderHears)
{
    const auto fresh = dictate(sphinxTranscriberSource(freshDecoder()), librivox);

    auto warm = freshDecoder();
    const auto source = sphinxTranscriberSource(warm);
    // A different recording goes first, so that anything the decoder carried over from it would
    // show in the comparison below.
    const auto first = dictate(source, goForward);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back().text, QStringLiteral("Go forward ten meters."));
    EXPECT_EQ(dictate(source, librivox), fresh);
    // Without this the equality would prove little: one load shows that both dictations ran on the
    // same decoder.
    EXPECT_EQ(warm->loads(), 1);
    EXPECT_EQ(warm->decodersAlive(), 1);
}

TEST_F(WarmSphinxDecoderTest, ADictationCancelledMidUtteranceLeavesNothingForTheNext)
{
    const auto fresh = dictate(sphinxTranscriberSource(freshDecoder()), librivox);

    // Half way through an utterance of some length.
    const auto longOne = std::find_if(
        fresh.begin(), fresh.end(), [](const auto& piece) { return piece.isFinal && piece.end - piece.start > 1.2; });
    ASSERT_NE(longOne, fresh.end());
    // For an utterance from 3.0 to 5.0 s the cut is at 4.0 s; at 16 kHz that is 4.0 * 16000 / 1024
    // = 62.5, so 62 whole chunks are played and the audio stops inside the utterance.
    const double cut = (longOne->start + longOne->end) / 2;

    auto warm = freshDecoder();
    const auto source = sphinxTranscriberSource(warm);
    {
        NewerDictation cancelled(source);
        const auto buffers = test::chunked(librivox, 1024);
        cancelled.play(buffers, 0, std::size_t(cut * librivox.format.sampleRate / 1024));
        // Waits for a volatile piece that reaches to within half a second of the cut. Cancelling
        // earlier could hit a decoder that had not yet got into the utterance, and the test would
        // show nothing.
        pumpUntil([&] {
            const auto& all = cancelled.pieces->all;
            return !all.empty() && !all.back().isFinal && all.back().end > cut - 0.5;
        });
        test::waitFor(cancelled.transcription->cancel());
    }
    // Compared with the run made on a decoder that had heard nothing before, piece by piece.
    EXPECT_EQ(dictate(source, librivox), fresh);
    EXPECT_EQ(warm->loads(), 1);
}

TEST_F(WarmSphinxDecoderTest, TheOlderEngineOnTheDecoderTheNewerOneUsedHearsWhatItHearsOnAFreshOne)
{
    SphinxRecognizer freshRecognizer(freshDecoder(), SwrAudioConverter::make);
    const auto fresh = recognise(freshRecognizer, librivox);

    auto warm = freshDecoder();
    dictate(sphinxTranscriberSource(warm), goForward);
    SphinxRecognizer recognizer(warm, SwrAudioConverter::make);
    const auto heard = recognise(recognizer, librivox);
    EXPECT_EQ(heard.bestTranscription.formattedString, fresh.bestTranscription.formattedString);
    // Equal text could hide shifted times, so the start of each word is compared too.
    EXPECT_EQ(segmentsOf(heard), segmentsOf(fresh));
    // One load for both engines: the older one was lent the decoder that the newer one had given
    // back.
    EXPECT_EQ(warm->loads(), 1);
}

TEST_F(WarmSphinxDecoderTest, BothEnginesAtOnceBorrowASecondDecoderThatIsFreedAfterwards)
{
    auto warm = freshDecoder();
    const auto source = sphinxTranscriberSource(warm);
    SphinxRecognizer recognizer(warm, SwrAudioConverter::make);
    {
        // Holds the kept decoder from here to the end of the block though it is fed no audio,
        // which forces the older engine's run to load another.
        NewerDictation newer(source);
        const auto heard = recognise(recognizer, goForward);
        EXPECT_EQ(heard.bestTranscription.formattedString, QStringLiteral("Go forward ten meters."));
        EXPECT_EQ(warm->loads(), 2);
        newer.finish();
    }
    // Of the two decoders loaded only one outlives its borrowers.
    EXPECT_EQ(warm->decodersAlive(), 1);
    dictate(source, goForward);
    EXPECT_EQ(warm->loads(), 2) << "the kept decoder served the next dictation";
}

TEST_F(WarmSphinxDecoderTest, ADecoderThatCannotBeLoadedIsTriedAgainByTheNextDictation)
{
    std::atomic<int> attempts = 0;
    // The second argument takes the place of the real loading, and an empty pointer stands for a
    // load that failed. The counter is atomic because the load may run on another thread.
    auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed(), [&attempts] {
        ++attempts;
        return std::unique_ptr<SphinxDecoder>();
    });
    auto source = sphinxTranscriberSource(decoders);
    for (int dictation = 1; dictation <= 2; ++dictation) {
        try {
            test::waitFor(source.prepare(kEnglish, {}));
            ADD_FAILURE() << "a transcription without a decoder was prepared";
        } catch (const LiveTranscriptionUnavailableError& error) {
            EXPECT_EQ(error.reason, LiveTranscriptionUnavailable::failed);
        }
        // Exactly one attempt for each dictation: the failure is not remembered, nor is it retried
        // within the same dictation.
        EXPECT_EQ(attempts, dictation);
    }
    EXPECT_EQ(decoders->decodersAlive(), 0);
}

TEST(WarmSphinxDecoderLoads, AWarmUpIsAwaitedOnlyOnceABorrowerWaitsForIt)
{
    // The test holds the gate, so the load can't end before closed.unlock(). This also means
    // warmUp() and borrow() must return without waiting for the load, or the test would block on
    // its own lock.
    std::mutex gate;
    std::unique_lock closed(gate);
    auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed(), [&gate] {
        std::lock_guard opened(gate);
        return std::unique_ptr<SphinxDecoder>();
    });
    decoders->warmUp();
    EXPECT_TRUE(decoders->isLoading());
    EXPECT_FALSE(decoders->isLoadingForBorrower()) << "nobody waits for the warm-up yet";
    std::atomic<bool> answered = false;
    // The load already running is now one that somebody waits for, which is what changes the
    // answer of isLoadingForBorrower().
    decoders->borrow([&answered](std::shared_ptr<SphinxDecoder>) { answered = true; });
    EXPECT_TRUE(decoders->isLoadingForBorrower());
    closed.unlock();
    // Waits for the end of the load as well as for the answer, because the loading function uses
    // the local `gate`. A borrower is answered even when the load gives no decoder.
    pumpUntil([&] { return answered.load() && !decoders->isLoading(); });
    EXPECT_FALSE(decoders->isLoadingForBorrower());
}

TEST(WarmSphinxDecoderLoads, AtQuitABorrowerWaitingForALoadIsAnsweredWithNothing)
{
    std::mutex gate;
    std::unique_lock closed(gate);
    auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed(), [&gate] {
        std::lock_guard opened(gate);
        return std::unique_ptr<SphinxDecoder>();
    });
    std::atomic<int> answers = 0;
    decoders->borrow([&answers](std::shared_ptr<SphinxDecoder> decoder) {
        EXPECT_FALSE(decoder);
        ++answers;
    });
    ASSERT_TRUE(decoders->isLoadingForBorrower());
    // The gate is still closed here, so the answer can only come from this call and not from the
    // load.
    decoders->dismissWaiting();
    EXPECT_EQ(answers, 1) << "answered at once, not when the load ends";
    EXPECT_FALSE(decoders->isLoadingForBorrower()) << "quit need not wait for the load";
    closed.unlock();
    // Dismissing the borrower does not stop the load; it runs to its end, and the local gate has
    // to last until then.
    pumpUntil([&] { return !decoders->isLoading(); });
    // Still one: the end of the load must not answer a borrower that has already been dismissed.
    EXPECT_EQ(answers, 1);
}

} // namespace
} // namespace cantomelle
