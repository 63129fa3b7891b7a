// Real recognition: Debian's pocketsphinx test recordings played through the fake microphone,
// the tap and the recognition feed into both engines.
#include "dictation/BackupAudio.h"
#include "dictation/MicrophoneTap.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/StoppedDictationRecovery.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/WordEditDistance.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/FakeAudioHardware.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <mutex>
#include <random>

using namespace cantomelle;

namespace {

const QString kData = QStringLiteral("/usr/share/pocketsphinx/test/data");

// One recording, what is said in it and the highest word error rate a test accepts. The instances
// are built when the tests are registered, before SetUp can skip, so making one must not fail when
// the recordings are absent.
struct Clip {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    QString path;
    QString transcript;
    // A fraction of the transcript's words: 0.30 allows three errors in ten words.
    double maxWordErrorRate;
    // Quiet before the speech, as when a person speaks a moment after the start; with a noise
    // level, a quiet room's hiss of at most that many steps either way instead of a muted input.
    double quietSeconds = 0;
    int quietNoise = 0;
};

// GoogleTest finds this overload by its name and uses it to show the parameter; without it a
// failure would print the struct's raw bytes.
void PrintTo(const Clip& clip, std::ostream* out)
{
    *out << clip.name;
}

// Compared without case and end marks, which the engines add.
QStringList wordsOf(const QString& text)
{
    // The lookahead removes a mark only at the end of a word: "ten meters." loses its full stop,
    // while "3.5" stays whole.
    static const QRegularExpression endMark(QStringLiteral("[.?](?=\\s|$)"));
    return QString(text).remove(endMark).toLower().split(QRegularExpression(QStringLiteral("\\s+")),
                                                          Qt::SkipEmptyParts);
}

// Word edits needed to turn one text into the other, divided by the length of the reference: one
// wrong word in "go forward ten meters" gives 0.25. Extra words count too, so the rate can pass 1.
// An empty reference is divided by 1 instead of 0.
double wordErrorRate(const QString& reference, const QString& hypothesis)
{
    const QStringList ref = wordsOf(reference);
    const QStringList hyp = wordsOf(hypothesis);
    return double(test::wordEditDistance(ref, hyp)) / double(std::max<qsizetype>(1, ref.size()));
}

// The shipped transcript of a LibriVox clip.
QString transcriptOf(const QString& id)
{
    QFile file(kData + QStringLiteral("/librivox/transcription"));
    // Without the file the transcript is empty. That is harmless at registration, as SetUp skips
    // the test when the clip's recording is missing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The words stand before the first bracket, between sentence marks: "<s> one two </s>
        // (id)" becomes "one two".
        if (line.contains(id))
            return line.section(QLatin1Char('('), 0, 0).remove(QStringLiteral("<s>")).remove(QStringLiteral("</s>")).simplified();
    }
    return {};
}

Clip librivox(const char* name, const char* id, double maxRate, double quietSeconds = 0, int quietNoise = 0)
{
    const QString clip = QString::fromLatin1(id);
    return Clip{name, kData + QStringLiteral("/librivox/") + clip + QStringLiteral(".wav"), transcriptOf(clip), maxRate,
                quietSeconds, quietNoise};
}

// Reads the clip and puts its quiet lead-in before the speech, so the recording's length, and
// every time checked against it, includes the quiet.
test::Recording load(const Clip& clip)
{
    // A .raw file has no header to name its format, so it needs the reader that assumes 16 kHz.
    test::Recording recording
        = clip.path.endsWith(QStringLiteral(".raw")) ? test::readRaw16kFile(clip.path) : test::readWavFile(clip.path);
    // 0.3 s at 16 kHz gives 4800 samples; a clip without a lead-in gives none, and the steps below
    // change nothing.
    std::vector<std::int16_t> quiet(std::size_t(clip.quietSeconds * recording.format.sampleRate));
    // A fixed seed makes the same hiss in every run, which the fixed error bounds rely on.
    std::minstd_rand noise(1);
    for (std::int16_t& sample : quiet)
        sample = std::int16_t(int(noise() % unsigned(2 * clip.quietNoise + 1)) - clip.quietNoise);
    recording.samples.insert(recording.samples.begin(), quiet.begin(), quiet.end());
    return recording;
}

// The fake microphone: an engine at the recording's format, its tap installed with `feed`.
struct Microphone {
    explicit Microphone(std::shared_ptr<RecognitionFeed> feed, const AudioFormat& format)
    {
        hardware.addInput(1, QStringLiteral("test-mic"), QStringLiteral("Test Mic"));
        hardware.defaultDevice = 1;
        // The format has to be set before the tap is opened, since the engine and its tap take it
        // from the script.
        hardware.script.inputFormat = format;
        // The feed is the only receiver here; the other three places in the context stay empty.
        auto opened = openMicrophoneTap(hardware, input, TapContext{std::move(feed), nullptr, nullptr, nullptr});
        engine = std::move(opened->engine);
    }

    // Plays the whole recording from the source thread as fast as the tap takes it.
    void play(const test::Recording& recording)
    {
        auto& fake = static_cast<test::FakeAudioEngine&>(*engine);
        fake.playOnSourceThread(test::chunked(recording, 1024));
        // Returns once the source has delivered everything. A caller may close the feed only after
        // that, because buffers appended to a closed feed reach no engine.
        fake.waitForSource();
    }

    test::FakeAudioHardware hardware;
    test::TemporaryUserDefaults defaults;
    // Built from hardware and defaults, so it must stay declared after them: members are
    // initialized in the order of their declaration.
    AudioInput input{hardware, *defaults, false};
    std::shared_ptr<AudioEngine> engine;
};

struct Pieces {
    std::vector<LiveTranscriptPiece> all;

    // Joins the final pieces only. Partial ones are earlier guesses at the same speech and would
    // repeat its words.
    QString finalText() const
    {
        QStringList texts;
        for (const auto& piece : all) {
            if (piece.isFinal)
                texts.push_back(piece.text);
        }
        return texts.join(QLatin1Char(' '));
    }
};

// Gathers pieces until the stream ends, so the task completes only after the transcription has
// finished. The pointer is taken by value: the coroutine's frame then keeps the transcription
// alive while it is suspended.
QCoro::Task<Pieces> readPieces(std::shared_ptr<LiveTranscription> transcription)
{
    Pieces pieces;
    auto stream = transcription->pieces();
    while (auto piece = co_await stream.next())
        pieces.all.push_back(*piece);
    co_return pieces;
}

// Collects the older engine's callbacks and resumes the test at the last one.
struct OlderEngineResults {
    // Guards results and error, which the handler writes and the tests read; a test takes it
    // before looking at either.
    std::mutex lock;
    std::vector<SpeechRecognitionResult> results;
    std::optional<SpeechEngineError> error;
    OneShot<> ended;

    // The handler captures this object by address, so the object must outlive the recognition task
    // that calls it. Each result is kept in order, partial ones included. An error or a final
    // result counts as the end and wakes the waiting test.
    SpeechRecognitionResultHandler handler()
    {
        return [this](std::optional<SpeechRecognitionResult> result, std::optional<SpeechEngineError> failure) {
            std::lock_guard guard(lock);
            if (failure)
                error = failure;
            if (result)
                results.push_back(*result);
            if (failure || (result && result->isFinal))
                ended.complete();
        };
    }

    QCoro::Task<void> waitForEnd() { co_await ended; }
};

// Runs each recording through both engines. The fixture's decoder store is shared by the newer and
// the older engine, so its counts cover both.
class RecognitionTest : public ::testing::TestWithParam<Clip> {
protected:
    void SetUp() override
    {
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(GetParam().path))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
    }

    // Prepares a transcription without starting it. The feed needs its audio format before the
    // first buffer can be converted, and the hand-over test relies on it never being started.
    std::shared_ptr<LiveTranscription> prepareNewerEngine()
    {
        auto source = sphinxTranscriberSource(decoders);
        auto preparing = source.prepare(QLocale(QStringLiteral("en-US")), {});
        return test::waitFor(preparing);
    }

    std::shared_ptr<WarmSphinxDecoder> decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
};

TEST_P(RecognitionTest, NewerEngineGivesPartialsFirstThenTheTranscript)
{
    const auto recording = load(GetParam());
    auto transcription = prepareNewerEngine();
    AnalyzerInputStream input;
    auto feed = RecognitionFeed::forNewerEngine(transcription->audioFormat(), input, SwrAudioConverter::make);
    auto starting = transcription->start(input);
    test::waitFor(starting);
    // Reading begins before any audio is played, so the partial pieces are collected as they
    // arrive.
    auto reading = readPieces(transcription);

    Microphone microphone(feed, recording.format);
    microphone.play(recording);
    // The order matters: closing the feed drains its converter and ends the input, finish then
    // waits for the engine to work through the rest, and only after that does the stream of pieces
    // end and the reading complete.
    feed->close();
    auto finishing = transcription->finish();
    test::waitFor(finishing);
    const Pieces pieces = test::waitFor(reading);

    ASSERT_FALSE(pieces.all.empty());
    EXPECT_FALSE(pieces.all.front().isFinal) << "a partial result arrives before the final one";
    // Only final pieces are compared. Partial ones may cover the same stretch of time again and
    // are skipped.
    double previousEnd = 0;
    for (const auto& piece : pieces.all) {
        if (!piece.isFinal)
            continue;
        EXPECT_GE(piece.start, previousEnd) << "final results never overlap";
        EXPECT_LT(piece.start, piece.end);
        // The extra 10 ms leaves room for times that the engine rounds to its own steps.
        EXPECT_LE(piece.end, recording.seconds() + 0.01);
        previousEnd = piece.end;
    }
    const QString text = pieces.finalText();
    EXPECT_LE(wordErrorRate(GetParam().transcript, text), GetParam().maxWordErrorRate)
        << "heard: " << text.toStdString() << "\nsaid:  " << GetParam().transcript.toStdString();
}

TEST_P(RecognitionTest, OlderEngineTakesOverTheReplayedAudio)
{
    const auto recording = load(GetParam());
    auto transcription = prepareNewerEngine();
    AnalyzerInputStream input;
    auto feed = RecognitionFeed::forNewerEngine(transcription->audioFormat(), input, SwrAudioConverter::make);

    // The newer engine never starts; the older one takes over the held audio halfway through.
    Microphone microphone(feed, recording.format);
    const auto buffers = test::chunked(recording, 1024);
    auto& fake = static_cast<test::FakeAudioEngine&>(*microphone.engine);
    // Counts whole buffers: of 11, the first 5 go into the replay and the other 6 are played live
    // after the hand-over.
    const auto half = buffers.begin() + std::ptrdiff_t(buffers.size() / 2);
    fake.playOnSourceThread({buffers.begin(), half});
    fake.waitForSource();

    // The newer engine still holds the kept decoder: the older one gets a second for the hand-over.
    SphinxRecognizer recognizer(decoders, SwrAudioConverter::make);
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    OlderEngineResults older;
    // The task listens to the request before the replay is put into it, as in a live hand-over.
    auto task = recognizer.recognitionTask(request, older.handler());
    ASSERT_TRUE(feed->replayToRecognizer(request));
    EXPECT_TRUE(input.isEnded());
    // From here the same tap and feed serve the older engine: the second half goes straight to the
    // request. Its audio must join the first half without a gap, or the words at the seam would be
    // lost and the error rate would rise.
    fake.playOnSourceThread({half, buffers.end()});
    fake.waitForSource();
    // Closing the feed ends the request. The final result, and with it the wait below, depends on
    // that.
    feed->close();
    auto ending = older.waitForEnd();
    test::waitFor(ending);

    std::lock_guard guard(older.lock);
    ASSERT_FALSE(older.error) << older.error->description.toStdString();
    // At least one partial result and the final one.
    ASSERT_GE(older.results.size(), 2u);
    EXPECT_FALSE(older.results.front().isFinal) << "partial results come first";
    const auto& last = older.results.back();
    ASSERT_TRUE(last.isFinal);
    const auto& segments = last.bestTranscription.segments;
    // Starts at the second segment, since each is compared with the one before it. Equal times are
    // allowed.
    for (std::size_t i = 1; i < segments.size(); ++i)
        EXPECT_GE(segments[i].timestamp, segments[i - 1].timestamp);
    EXPECT_LE(wordErrorRate(GetParam().transcript, last.bestTranscription.formattedString),
              GetParam().maxWordErrorRate)
        << "heard: " << last.bestTranscription.formattedString.toStdString();

    // Both engines must be let go before the count: each held a decoder of its own, which makes
    // two loads, and only the kept one may remain.
    task.reset();
    transcription.reset();
    EXPECT_EQ(decoders->loads(), 2);
    EXPECT_EQ(decoders->decodersAlive(), 1) << "the second decoder is freed after the hand-over";
}

// The decoder is deterministic: each bound is the word error rate measured here plus a little,
// so that a worse decoding shows. The read speech of the LibriVox clips is hard for this model.
INSTANTIATE_TEST_SUITE_P(
    Recordings, RecognitionTest,
    ::testing::Values(
        Clip{"goforward", kData + QStringLiteral("/goforward.raw"), QStringLiteral("go forward ten meters"), 0.0},
        librivox("librivox0870", "sense_and_sensibility_01_austen_64kb-0870", 0.40),
        librivox("librivox0880", "sense_and_sensibility_01_austen_64kb-0880", 0.30),
        librivox("librivox0890", "sense_and_sensibility_01_austen_64kb-0890", 0.45),
        librivox("librivox0920", "sense_and_sensibility_01_austen_64kb-0920", 0.45),
        librivox("librivox0930", "sense_and_sensibility_01_austen_64kb-0930", 0.80),
        // Speech up to the very end after a quiet start: once the decoder heard nothing of it.
        librivox("librivox0930AfterSilence", "sense_and_sensibility_01_austen_64kb-0930", 0.30, 0.3),
        librivox("librivox0930AfterHiss", "sense_and_sensibility_01_austen_64kb-0930", 0.30, 0.3, 30)),
    [](const auto& info) { return info.param.name; });

// Asks for unsupported languages and for a missing model, and checks that each refusal gives its
// own reason. British English is refused as well: the whole locale has to match, not just the
// language.
TEST(SphinxEngineTest, OnlyEnglishUsIsOffered)
{
    auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
    auto factory = sphinxRecognizerFactory(decoders, SwrAudioConverter::make);
    EXPECT_TRUE(factory(QLocale(QStringLiteral("en-US"))));
    EXPECT_FALSE(factory(QLocale(QStringLiteral("fr-FR"))));
    EXPECT_FALSE(factory(QLocale(QStringLiteral("en-GB"))));

    auto source = sphinxTranscriberSource(decoders);
    auto preparing = source.prepare(QLocale(QStringLiteral("de-DE")), {});
    try {
        // The refusal arrives as an exception out of the awaited task, so reaching the next line
        // means that the language was wrongly accepted.
        test::waitFor(preparing);
        ADD_FAILURE() << "a German transcription was prepared";
    } catch (const LiveTranscriptionUnavailableError& error) {
        EXPECT_EQ(error.reason, LiveTranscriptionUnavailable::language);
    }

    // The language fits this time and only the model's folder is missing, so the reason must be
    // the model.
    auto absent = std::make_shared<WarmSphinxDecoder>(SphinxModel{QStringLiteral("/nonexistent")});
    auto missing = sphinxTranscriberSource(absent);
    auto preparingMissing = missing.prepare(QLocale(QStringLiteral("en-US")), {});
    try {
        test::waitFor(preparingMissing);
        ADD_FAILURE() << "a transcription without a model was prepared";
    } catch (const LiveTranscriptionUnavailableError& error) {
        EXPECT_EQ(error.reason, LiveTranscriptionUnavailable::modelNotInstalled);
    }
    SphinxRecognizer recognizer(absent, SwrAudioConverter::make);
    EXPECT_FALSE(recognizer.isAvailable());
    EXPECT_EQ(decoders->loads() + absent->loads(), 0) << "nothing was loaded to say no";
}

TEST(SphinxEngineTest, SilenceEndsTheOlderEnginesRequestWithNoSpeechDetected)
{
    if (!SphinxModel::installed().isInstalled())
        CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us is not installed");
    SphinxRecognizer recognizer(std::make_shared<WarmSphinxDecoder>(SphinxModel::installed()), SwrAudioConverter::make);
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    OlderEngineResults older;
    auto task = recognizer.recognitionTask(request, older.handler());
    // 20 buffers of 4800 frames at 48 kHz are 2 s of pure zeros.
    for (int i = 0; i < 20; ++i)
        request->append(test::constantBuffer(test::floatFormat(48000, 1), 4800, 0.0));
    request->endAudio();
    auto ending = older.waitForEnd();
    test::waitFor(ending);
    std::lock_guard guard(older.lock);
    // Silence is reported as an error, not as a final result with empty text, so code that waits
    // for the end has to handle both.
    ASSERT_TRUE(older.error);
    EXPECT_EQ(older.error->domain, SpeechEngineError::assistantDomain);
    EXPECT_EQ(older.error->code, 1110);
}

// Stopped 0.7 s in, on its first word: the engine gives no partial result before the audio
// ends, so the preview at Stop is empty, yet it hears the word from the audio then; the audio
// kept at Stop is all that holds it.
TEST(SphinxEngineTest, AWordStoppedEarlyHasNoPreviewButIsHeardFromItsKeptAudio)
{
    const QString clip = kData + QStringLiteral("/goforward.raw");
    if (!SphinxModel::installed().isInstalled() || !QFile::exists(clip))
        CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 16,000 samples of 2 bytes for 0.7 s: 22,400 bytes.
    const QByteArray samples = file.read(16'000 * 2 * 7 / 10);
    std::vector<std::shared_ptr<AudioBuffer>> buffers;
    // Steps of 3200 bytes are 1600 frames, or 0.1 s, so the cut gives 7 buffers. The minimum below
    // keeps the last one within the data if the read came out shorter.
    for (qsizetype at = 0; at < samples.size(); at += 3200) {
        const auto frames = std::uint32_t(std::min<qsizetype>(3200, samples.size() - at) / 2);
        auto buffer = AudioBuffer::make(AudioFormat::speech16k(), frames);
        std::memcpy(buffer->samples<std::int16_t>(0), samples.constData() + at, std::size_t(frames) * 2);
        // A new buffer has room for its frames but counts none until the length is set; without
        // this the engines would take it as empty.
        buffer->setFrameLength(frames);
        buffers.push_back(std::move(buffer));
    }
    const auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());

    SphinxRecognizer recognizer(decoders, SwrAudioConverter::make);
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    OlderEngineResults older;
    auto task = recognizer.recognitionTask(request, older.handler());
    for (const auto& buffer : buffers)
        request->append(buffer);
    request->endAudio();
    auto ending = older.waitForEnd();
    test::waitFor(ending);
    {
        std::lock_guard guard(older.lock);
        ASSERT_FALSE(older.error) << older.error->description.toStdString();
        ASSERT_FALSE(older.results.empty());
        for (const auto& result : older.results) {
            // Partial results may arrive, but they must be empty: the preview shows nothing, while
            // the final result does hold text.
            if (!result.isFinal) {
                EXPECT_TRUE(result.bestTranscription.formattedString.isEmpty()) << "no partial words";
            }
        }
        EXPECT_TRUE(older.results.back().isFinal);
        EXPECT_FALSE(older.results.back().bestTranscription.formattedString.isEmpty());
    }
    task.reset();

    // The backup gets the same buffers as the live request, so a difference between preview and
    // recovered text can't come from the audio.
    BackupAudio kept(1, SwrAudioConverter::make);
    for (const auto& buffer : buffers)
        kept.append(*buffer);
    // Makes a new recognizer at each call, on the decoders already in use. They are captured by
    // value, so the factory keeps them alive. The locale is ignored because the test only asks for
    // US English.
    const SpeechRecognizerFactory engine
        = [decoders](const QLocale&) { return std::make_shared<SphinxRecognizer>(decoders, SwrAudioConverter::make); };
    QCoro::Task<QString> hearing = transcribeStoppedAudio(kept.wavData().value(), QStringLiteral("en-US"), engine);
    const QString heard = test::waitFor(hearing);
    // Compared through wordsOf, so the engine may write "Go." and still match.
    EXPECT_EQ(wordsOf(heard), QStringList { QStringLiteral("go") }) << heard.toStdString();
}

} // namespace
