/*
 * Checks the audio file that a dictation stopped before any words leaves behind: what its bytes
 * must look like, when a running recorder writes and removes it, and what a later launch makes of
 * it. The recorder tests drive the engines of StopSideTest and watch the file come and go. The
 * launch tests write the file themselves, then run finishStoppedDictation on a loaded LibraryStore
 * with a fake engine. Files may change some time after the call that causes it, so the recorder
 * tests pump the event loop before they look.
 */
#include "StopSideFixture.h"

#include "dictation/RecognisedCapture.h"
#include "dictation/StoppedDictationRecovery.h"
#include "platform/WaveAudio.h"
#include "platform/linux/SwrAudioConverter.h"
#include "store/LibraryFiles.h"
#include "support/Warnings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

const QString kWords = QStringLiteral("words said before the stop");

// Half a second of 16 kHz mono 16-bit audio.
QByteArray someWav()
{
    BackupAudio audio(1, SwrAudioConverter::make);
    // 8000 frames at 16 kHz last 0.5 s, the length the launch tests give as `recordingSeconds` and
    // count in buffers.
    AudioBuffer buffer(AudioFormat::speech16k(), 8000);
    buffer.setFrameLength(8000);
    // A sawtooth that repeats every 40 samples, from -8000 at i = 0 up to 39 * 400 - 8000 = 7600,
    // so each value fits 16 bits and the audio is not silence.
    for (std::uint32_t i = 0; i < 8000; ++i)
        buffer.samples<std::int16_t>(0)[i] = std::int16_t((i % 40) * 400 - 8000);
    audio.append(buffer);
    return audio.wavData().value();
}

// A file that cannot be opened and one that does not decode both give nullopt, so a single
// ASSERT_TRUE on the result covers both.
std::optional<StoppedDictation> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return StoppedDictation::decode(file.readAll());
}

TEST(StoppedDictationTest, ReadsBackWhatItWritesAndNothingElse)
{
    // The halves in the date and the length show that fractions of a second survive the trip
    // through text.
    StoppedDictation stopped { QUuid::createUuid(), 790'000'000.5, QStringLiteral("en-GB"), 2.5, someWav() };
    EXPECT_EQ(StoppedDictation::decode(stopped.encoded()), stopped);
    // The length is optional: a header without it must decode too.
    stopped.recordingSeconds.reset();
    EXPECT_EQ(StoppedDictation::decode(stopped.encoded()), stopped);

    const QByteArray id = stopped.id.toString(QUuid::WithoutBraces).toUtf8();
    // A good file is one line of JSON, a newline, then the WAV. The entries break this in turn:
    // nothing at all, audio without a header, an object without fields, an array, an id that is no
    // UUID, a date as text, a length as text, no audio after the header, and a file longer than
    // maxBytes by its header line.
    const QByteArray damaged[] = {
        QByteArray(),
        stopped.wav,
        "{}\n" + stopped.wav,
        "[]\n" + stopped.wav,
        R"({"id":"not an id","createdAt":1,"locale":"en-US"})"
        "\n" + stopped.wav,
        R"({"id":")" + id
            + R"(","createdAt":"1","locale":"en-US"})"
              "\n"
            + stopped.wav,
        R"({"id":")" + id
            + R"(","createdAt":1,"locale":"en-US","recordingSeconds":"2"})"
              "\n"
            + stopped.wav,
        R"({"id":")" + id
            + R"(","createdAt":1,"locale":"en-US"})"
              "\n",
        R"({"id":")" + id
            + R"(","createdAt":1,"locale":"en-US"})"
              "\n"
            + QByteArray(StoppedDictation::maxBytes, 'x'),
    };
    // The last entry is over maxBytes long, so a failure prints only the first 120 bytes.
    for (const QByteArray& bytes : damaged)
        EXPECT_FALSE(StoppedDictation::decode(bytes)) << bytes.left(120).toStdString();
}

class StoppedDictationRecorderTest : public StopSideTest {
protected:
    QString path() const { return stoppedDictations->path(); }
    bool kept() const { return QFile::exists(path()); }

    // Stopped after a second of speech, before any words came.
    void stopBeforeAnyWords()
    {
        // Has to come before listen(), which starts the microphone; a later change of the setting
        // would miss this dictation.
        allowBackup();
        listen();
        speakForASecond();
        recorder->toggle();
        // The tests that call this go on with the file on disk and the dictation still waiting for
        // its final words.
        pumpUntil([this] { return kept(); });
    }
};

TEST_F(StoppedDictationRecorderTest, AStopBeforeAnyWordsKeepsTheAudioPrivatelyUntilTheWordsAreSaved)
{
    stopBeforeAnyWords();
    const std::optional<StoppedDictation> stopped = readFile(path());
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->id, id);
    EXPECT_EQ(stopped->locale, QStringLiteral("en-US"));
    EXPECT_EQ(stopped->wav, backupAudio->wavData());
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    // The mask drops the file type bits of st_mode; what remains must be reading and writing for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    hear(kWords, true);
    pumpUntil([this] { return !recorder->busy(); });
    // A wait of its own, because a recorder that is no longer busy does not yet mean that the file
    // has been removed.
    pumpUntil([this] { return !kept(); });
    ASSERT_TRUE(historyEntry());
    EXPECT_EQ(historyEntry()->text, kWords);
}

TEST_F(StoppedDictationRecorderTest, ACancelledDictationLeavesNoAudio)
{
    stopBeforeAnyWords();
    recorder->cancel(QStringLiteral("Cancelled"));
    pumpUntil([this] { return !kept(); });
}

TEST_F(StoppedDictationRecorderTest, AStopAfterWordsKeepsNoAudio)
{
    allowBackup();
    listen();
    speakForASecond();
    hear(kWords);
    recorder->toggle();
    // Absence can't be pumped for as presence can: the check would pass too early. The writes
    // issued by the stop are let finish first, then whatever was waiting on them runs.
    test::waitFor(store->writesFinished());
    runUntilIdle();
    EXPECT_FALSE(kept()) << "the checkpoint holds the words";
    ASSERT_TRUE(historyEntry());
}

// The newer engine had not answered, so what it was given is all there is.
TEST_F(StoppedDictationRecorderTest, WithTheNewerEngineTheAudioItWasGivenIsKept)
{
    // Not listen(), which makes the newer engine refuse. That is also why `id` is set by hand
    // below.
    startListening();
    ASSERT_TRUE(transcription());
    // Ten buffers of 1600 frames make 16,000 frames; at two bytes a sample that is the 16,000 * 2
    // expected below.
    for (int i = 0; i < 10; ++i)
        microphone().deliver(*speechBuffer(1600));
    id = *recorder->captureID();
    recorder->toggle();
    pumpUntil([this] { return kept(); });
    const std::optional<StoppedDictation> stopped = readFile(path());
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->id, id);
    const std::optional<WaveAudio> audio = WaveAudio::read(stopped->wav);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate, 16000u);
    EXPECT_EQ(audio->samples.size(), 16'000 * 2) << "a second of audio";
    recorder->cancel(QStringLiteral("Cancelled"));
    pumpUntil([this] { return !kept(); });
}

// At launch, with an engine that hears what the test says once the audio has ended.
class StoppedDictationLaunchTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        store = std::make_unique<LibraryStore>(library, notifications, checker, *defaults);
        test::waitFor(store->whenLoaded());
        file = std::make_shared<StoppedDictationFile>(LibraryFiles(library).stoppedDictation());
    }

    void leave(const QByteArray& bytes) { ASSERT_TRUE(writeFileAtomically(file->path(), bytes)); }

    // Runs the launch's finishing with the engine answering `heard` (an error when empty).
    void finish(const QString& heard)
    {
        // A new engine for each run, so `asked` tells of this run alone. The factory returns this
        // same engine for any locale, which lets the test reach its task.
        auto engine = std::make_shared<FakeSpeechRecognizer>();
        bool done = false;
        auto finishing = [this, engine, &done]() -> QCoro::Task<void> {
            const SpeechRecognizerFactory factory = [engine](const QLocale&) { return engine; };
            QCoro::Task<void> finished = finishStoppedDictation(file, store.get(), factory);
            co_await finished;
            done = true;
        };
        TaskHandle<void> running = spawn(std::move(finishing));
        // Ends in one of two ways: the finishing is done without having asked the engine, or the
        // engine has a task that now needs an answer.
        processEventsUntil([&] { return done || engine->lastTask; }, 10'000);
        if (engine->lastTask) {
            FakeSpeechRecognizer::Task& task = *engine->lastTask;
            // The audio is drained and counted before the answer is given, as an engine would
            // answer after listening.
            int buffers = 0;
            while (task.request->takeAudio())
                ++buffers;
            heardBuffers = buffers;
            if (heard.isEmpty()) {
                task.handler(std::nullopt,
                    SpeechEngineError(SpeechEngineError::assistantDomain, 1110, QStringLiteral("No speech detected")));
            } else {
                SpeechRecognitionResult result;
                result.bestTranscription.formattedString = heard;
                result.isFinal = true;
                task.handler(result, std::nullopt);
            }
        }
        ASSERT_TRUE(processEventsUntil([&] { return done; }, 10'000));
        asked = engine->lastTask != nullptr;
    }

    // The order matters: `library` is built from `folder`, and `store` comes after the objects it
    // is constructed with, so it is destroyed before them.
    TemporaryFolder folder;
    const QString library = folder.file(QStringLiteral("Cantomelle/mac-library.json"));
    NotificationCenter notifications;
    FakeSpellChecker checker;
    TemporaryUserDefaults defaults;
    std::unique_ptr<LibraryStore> store;
    std::shared_ptr<StoppedDictationFile> file;
    bool asked = false;
    int heardBuffers = 0;
};

TEST_F(StoppedDictationLaunchTest, TheWordsOfTheKeptAudioBecomeTheDictationsCheckpoint)
{
    const StoppedDictation stopped { QUuid::createUuid(), 790'000'000, QStringLiteral("en-US"), 0.5, someWav() };
    leave(stopped.encoded());
    finish(kWords);
    EXPECT_EQ(heardBuffers, 5) << "half a second in tenths";
    const auto& history = store->data().history;
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.front().id, stopped.id);
    EXPECT_EQ(history.front().text, kWords);
    EXPECT_EQ(history.front().cleanupState, QStringLiteral("pending"));
    // The entry carries the date and length of the stopped dictation, not those of the launch.
    EXPECT_EQ(history.front().createdAt, stopped.createdAt);
    EXPECT_EQ(history.front().recordingSeconds, 0.5);
    EXPECT_FALSE(QFile::exists(file->path()));
    EXPECT_TRUE(QFile::exists(LibraryFiles(library).pending())) << "kept as a checkpoint is";
}

TEST_F(StoppedDictationLaunchTest, AudioOfADictationAlreadyKeptOrWithoutWordsOnlyGoes)
{
    const StoppedDictation stopped { QUuid::createUuid(), 790'000'000, QStringLiteral("en-US"), 0.5, someWav() };
    leave(stopped.encoded());
    // First launch: the engine reports no speech, so nothing enters the history and the file still
    // goes.
    finish(QString());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_FALSE(QFile::exists(file->path()));

    // Second launch: the same id is now in the history, with its words, before the audio is left
    // again.
    CaptureResult saved
        = recognisedCapture(stopped.id, kWords, stopped.createdAt, QStringLiteral("raw"), stopped.locale, std::nullopt);
    QCoro::Task<LibraryWriteResult> committing = store->commitDictation(saved);
    ASSERT_TRUE(test::waitFor(std::move(committing)));
    leave(stopped.encoded());
    // Different words on purpose: had the engine been asked, they could show up in place of the
    // saved text.
    finish(QStringLiteral("other words"));
    EXPECT_FALSE(asked) << "the history holds it already";
    ASSERT_EQ(store->data().history.size(), 1u);
    EXPECT_EQ(store->data().history.front().text, kWords);
    EXPECT_FALSE(QFile::exists(file->path()));
}

TEST_F(StoppedDictationLaunchTest, AudioOfADictationTheHistoryNoLongerKeepsGoes)
{
    QCoro::Task<void> retention = store->setHistoryRetention(HistoryRetention::sevenDays);
    test::waitFor(retention);
    // 30 * 86,400 s is 2,592,000 s, well past the 604,800 s of seven days.
    const double monthAgo = cantomelle::clock().date() - 30 * 86'400.0;
    const StoppedDictation stopped { QUuid::createUuid(), monthAgo, QStringLiteral("en-US"), 0.5, someWav() };
    leave(stopped.encoded());
    finish(kWords);
    // The age does not stop the engine from being asked; the words are heard and then not kept.
    EXPECT_TRUE(asked);
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_FALSE(QFile::exists(file->path()));
}

TEST_F(StoppedDictationLaunchTest, ADamagedFileIsLeftAsItIs)
{
    leave("not a stopped dictation");
    ExpectWarning damaged(QStringLiteral("The stopped dictation's audio is damaged"));
    finish(kWords);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(store->data().history.empty());
    // Unlike the other cases the file stays, and the one warning is the only trace of the launch.
    EXPECT_TRUE(QFile::exists(file->path()));
    EXPECT_EQ(damaged.seen(), 1);
}

} // namespace
} // namespace cantomelle::test
