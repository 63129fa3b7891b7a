/*
 * Sends recorded speech through a NoteTranscriber with the Sphinx decoder and checks both the
 * words and the times they come back with. One road gives transcribeFile a whole media file, the
 * other stamps capture buffers and passes them through a NoteAudioRelay into analyze. On both
 * roads the results are collected in heard by a callback, and the test reads them after waiting
 * for the transcriber to finish. The speech tests share a fixture that skips them when the model
 * or the recordings are not installed.
 */
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteTranscriber.h"

#include "platform/linux/FfmpegAudioFileReader.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/MediaFixtures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace cantomelle {
namespace {

const QString kData = QStringLiteral("/usr/share/pocketsphinx/test/data");

// A final result as delivered. The range holds a start and a length, and its end is worked out.
struct Heard {
    NoteTimeRange range;
    QString text;
};

// Every final is on the time line in order, none overlapping the one before it.
void expectInOrderWithoutOverlap(const std::vector<Heard>& heard)
{
    // Begins at the second result, so an empty or single-entry list passes. A result may start
    // exactly where the one before it ends.
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_GE(heard[i].range.start, heard[i - 1].range.end()) << heard[i].text.toStdString();
}

// Lists all that was heard, for the message of a failed check.
std::string described(const std::vector<Heard>& heard)
{
    std::string text;
    for (const auto& h : heard)
        text += QStringLiteral("[%1–%2] %3\n").arg(h.range.start).arg(h.range.end()).arg(h.text).toStdString();
    return text;
}

// The first in order of delivery. It matches part of a word too, so "forward" is also found in
// "Forwards".
std::optional<Heard> firstWith(const std::vector<Heard>& heard, const QString& word)
{
    for (const auto& h : heard)
        if (h.text.contains(word, Qt::CaseInsensitive))
            return h;
    return std::nullopt;
}

class NoteTranscriberSpeechTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SphinxModel::installed().isInstalled() || !QFileInfo::exists(kData + QStringLiteral("/goforward.raw")))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
    }

    // Returns once the engine is ready, since analyze and transcribeFile need a started
    // transcriber.
    std::shared_ptr<NoteTranscriber> prepared()
    {
        return test::waitFor(NoteTranscriber::start(sphinxNoteTranscriberSource(decoders), QLocale(QStringLiteral("en_US"))));
    }

    // Held by the fixture and handed to each transcriber's source, so those of one test share the
    // decoder.
    std::shared_ptr<WarmSphinxDecoder> decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
    std::vector<Heard> heard;
};

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct FileCase {
    const char* name;
    test::MediaFixture fixture;
    const char* fileName;
};

class NoteTranscriberFiles : public NoteTranscriberSpeechTest, public ::testing::WithParamInterface<FileCase> {};

// "go forward ten meters" from 1 s on, then a LibriVox reader from 6 s on, in one file.
TEST_P(NoteTranscriberFiles, theFileRoadGivesTheWordsAtTheirTimesInTheFile)
{
    const auto goForward = test::readRaw16kFile(kData + QStringLiteral("/goforward.raw"));
    const auto reader = test::readWavFile(kData + QStringLiteral("/librivox/sense_and_sensibility_01_austen_64kb-0880.wav"));
    // Ten seconds of silence, 160,000 samples, into which the two clips are written.
    std::vector<float> timeline(16000 * 10, 0.0f);
    for (std::size_t i = 0; i < goForward.samples.size(); ++i)
        timeline[16000 + i] = goForward.samples[i] / 32768.0f;
    // Starts at sample 96,000, so there is room for 4 s of reading. The indexes are not checked,
    // so a longer clip must come with a longer time line.
    for (std::size_t i = 0; i < reader.samples.size(); ++i)
        timeline[16000 * 6 + i] = reader.samples[i] / 32768.0f;

    test::TemporaryFolder folder;
    const QString path = folder.file(QString::fromLatin1(GetParam().fileName));
    auto fixture = GetParam().fixture;
    // The length must match the time line, whatever the case says.
    fixture.seconds = 10;
    // How far one file frame moves on the 16 kHz time line: 1 at 16 kHz, a third at 48 kHz.
    const double step = 16000.0 / fixture.sampleRate;
    ASSERT_EQ(test::writeMediaFile(path, fixture,
                                   [&](long frame, int) {
                                       // Linear interpolation from the 16 kHz time line.
                                       const double at = double(frame) * step;
                                       // At 48 kHz frame 4 lies at 1.33, so it takes two thirds of
                                       // sample 1 and one third of sample 2.
                                       const auto i = std::size_t(at);
                                       // Past the last sample the curve runs to silence, and the
                                       // clamp below keeps the index inside the vector.
                                       const double next = i + 1 < timeline.size() ? timeline[i + 1] : 0.0;
                                       return timeline[std::min(i, timeline.size() - 1)] * (1 - (at - double(i))) + next * (at - double(i));
                                   }),
              "");

    auto transcriber = prepared();
    // The task ends after the file is done, so heard is complete when it is read.
    const auto lastSample = test::waitFor(transcriber->transcribeFile(
        ffmpegAudioFileOpener(), path, [&](NoteTimeRange range, QString text) { heard.push_back({range, text}); }));
    ASSERT_TRUE(lastSample);
    // The time of the last sample is that of the whole file, silence included, and not the end of
    // the last word.
    EXPECT_NEAR(*lastSample, 10.0, 0.1);
    expectInOrderWithoutOverlap(heard);
    const auto forward = firstWith(heard, QStringLiteral("forward"));
    ASSERT_TRUE(forward) << described(heard);
    // The clip begins at 1 s, so an earlier start would mean that times are not counted from the
    // start of the file.
    EXPECT_GE(forward->range.start, 1.0);
    EXPECT_LE(forward->range.start, 2.5);
    // Looks for "young", a word of the reader's part, which begins at 6 s. Finding it there shows
    // that the pause before it was kept.
    const auto disposed = firstWith(heard, QStringLiteral("young"));
    ASSERT_TRUE(disposed) << described(heard);
    EXPECT_GE(disposed->range.start, 6.0) << described(heard);
    EXPECT_LE(disposed->range.end(), 9.5) << described(heard);
}

// The second case also goes through AAC, a change of rate and a mix down to mono. Its two channels
// carry the same signal, as the callback ignores the channel.
INSTANTIATE_TEST_SUITE_P(Formats, NoteTranscriberFiles,
                         ::testing::Values(FileCase{"wav16k", {"wav", "pcm_s16le", false, 16000, 1, 10}, "note.wav"},
                                           FileCase{"m4a48kStereo", {"ipod", "aac", false, 48000, 2, 10}, "note.m4a"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteTranscriberSpeechTest, aFileWithoutAudioGivesNoLastSampleAndNoResults)
{
    test::TemporaryFolder folder;
    const QString path = folder.file("empty.wav");
    // With a length of zero there is no frame to ask for, so the sample callback may be empty.
    ASSERT_EQ(test::writeMediaFile(path, {"wav", "pcm_s16le", false, 16000, 1, 0}, {}), "");
    auto transcriber = prepared();
    const auto lastSample = test::waitFor(transcriber->transcribeFile(
        ffmpegAudioFileOpener(), path, [&](NoteTimeRange range, QString text) { heard.push_back({range, text}); }));
    // No audio is told by an empty optional and is not an error.
    EXPECT_EQ(lastSample, std::nullopt);
    EXPECT_TRUE(heard.empty());
}

// A relay stamps its buffers on the capture time line: results come back on it.
TEST_F(NoteTranscriberSpeechTest, theLiveRoadPlacesResultsOnTheCaptureTimeLine)
{
    auto transcriber = prepared();
    // The relay converts to the format the transcriber asks for, so the transcriber must be
    // prepared first.
    NoteAudioRelay relay(transcriber->outputFormat(), 0, NoteAudioRelay::liveBacklogSeconds, &SwrAudioConverter::make);
    std::vector<std::exception_ptr> failures;
    // This wait ends when the analysis is under way, before any audio has been sent. Results and
    // failures come later through the two callbacks.
    test::waitFor(transcriber->analyze(
        relay.stream(), [&](NoteTimeRange range, QString text) { heard.push_back({range, text}); },
        [&](std::exception_ptr error) { failures.push_back(error); }));

    const auto goForward = test::readRaw16kFile(kData + QStringLiteral("/goforward.raw"));
    const AudioFormat capture = test::floatFormat(48000, 1);
    // The same words twice, with the second stamped 10 s after the first and no buffers for the
    // pause between them.
    for (double start : {100.0, 110.0}) {
        // Chunks of 341 samples become 1,023 frames at 48 kHz, about 21 ms each.
        const auto buffers = test::chunked(goForward, 341);
        double at = start;
        for (const auto& chunk : buffers) {
            // The capture runs at 48 kHz: each 16 kHz sample held for three.
            const auto frames = chunk->frameLength() * 3;
            const auto buffer = test::makeBuffer(capture, frames, [&](std::uint32_t i, int) {
                // Frames 0, 1 and 2 read sample 0, frames 3, 4 and 5 read sample 1.
                return chunk->samples<std::int16_t>(0)[i / 3] / 32768.0;
            });
            ASSERT_EQ(relay.accept(*buffer, at), std::nullopt);
            // Moves on by the frames really sent, so a shorter last chunk leaves no gap in the
            // stamps.
            at += frames / 48000.0;
        }
    }
    // The relay is finished first, so that its stream has an end. The transcriber's finish then
    // waits for the results still to come.
    ASSERT_EQ(relay.finish(), std::nullopt);
    test::waitFor(transcriber->finish());
    EXPECT_TRUE(failures.empty());
    expectInOrderWithoutOverlap(heard);
    ASSERT_GE(heard.size(), 2u);
    EXPECT_GE(heard.front().range.start, 100.0);
    EXPECT_LT(heard.front().range.start, 102.5);
    // The last result stays in the second utterance: joining the audio without its pause would
    // place it just after the first.
    EXPECT_GE(heard.back().range.start, 110.0);
    EXPECT_TRUE(firstWith(heard, QStringLiteral("forward")));
}

} // namespace
} // namespace cantomelle
