/*
 * Writes media files on the spot and drives the FFmpeg-backed reader over them, from formats that
 * must decode to files that must be refused and openings or reads that must stop on cancel. The
 * format cases encode a sine, read it back through one shared loop and compare length, level and
 * position with what was encoded. Refusals go through a fixture helper that turns the exception
 * thrown by open into a value, so a test can compare the reason or see that the file opened. The
 * files live in a temporary folder held by the fixture.
 */
#include "platform/linux/FfmpegAudioFileReader.h"

#include "support/platform/MediaFixtures.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace cantomelle {
namespace {

using test::MediaFixture;

struct ReadCase {
    const char* name;
    MediaFixture fixture;
    const char* fileName;
};

// Everything the reader hands out (16-bit mono), with the largest buffer it gave.
struct ReadAll {
    std::int64_t frames = 0;
    std::uint32_t largestBuffer = 0;
    double squares = 0;
    // With no frames this gives 0 instead of dividing by zero, so an empty decode fails the level
    // check with a plain number.
    double rms() const { return frames > 0 ? std::sqrt(squares / double(frames)) : 0; }
};

// Drains the reader until read() gives nothing, so the reader stands at its end afterwards.
// Channel 0 is read as 16-bit samples, so this suits a reader opened for speech16k, not one that
// keeps the float format of its file.
ReadAll readAll(AudioFileReader& reader)
{
    ReadAll all;
    while (auto buffer = reader.read()) {
        EXPECT_EQ(buffer->format(), reader.outputFormat());
        all.frames += buffer->frameLength();
        all.largestBuffer = std::max(all.largestBuffer, buffer->frameLength());
        const auto* samples = buffer->samples<std::int16_t>(0);
        // Dividing by 32768 brings a sample into the range -1 to 1: 16384 becomes 0.5 and adds
        // 0.25 to the sum.
        for (std::uint32_t i = 0; i < buffer->frameLength(); ++i)
            all.squares += std::pow(samples[i] / 32768.0, 2);
    }
    return all;
}

class FfmpegAudioFileReaderFormats : public ::testing::TestWithParam<ReadCase> {
protected:
    test::TemporaryFolder folder;
};

TEST_P(FfmpegAudioFileReaderFormats, decodesTheAudioStreamToTheTranscriberFormat)
{
    const ReadCase& c = GetParam();
    const QString path = folder.file(QString::fromLatin1(c.fileName));
    ASSERT_EQ(test::writeMediaFile(path, c.fixture, test::sineSignal(440, 0.5, c.fixture.sampleRate)), "");

    auto reader = FfmpegAudioFileReader::open(path, AudioFormat::speech16k());
    // The format of the file is expected as float32 at its own rate and channel count, whatever
    // the codec stores; the 16-bit WAV row is no exception. The 16 kHz mono conversion shows only
    // in outputFormat.
    EXPECT_EQ(reader->info().fileFormat,
              (AudioFormat{AudioSampleType::float32, double(c.fixture.sampleRate), c.fixture.channels, false}));
    EXPECT_EQ(reader->info().hasVideo, c.fixture.video);
    // Encoders may pad the last packet: a stored duration within one packet of the audio.
    EXPECT_NEAR(reader->info().seconds(), c.fixture.seconds, 0.1);

    const ReadAll all = readAll(*reader);
    // 1.5 seconds at 16 kHz are 24000 frames, and the tolerance lets 1600 go missing or come
    // extra.
    EXPECT_NEAR(double(all.frames) / 16000, c.fixture.seconds, 0.1);
    EXPECT_LE(all.largestBuffer, AudioFileReader::maxFramesPerRead);
    // A sine of amplitude 0.5 on every channel, mixed down to one.
    EXPECT_NEAR(all.rms(), 0.5 / std::sqrt(2.0), 0.03);
    // The position is measured in seconds of output handed out, not in frames of the source, so at
    // the end it matches the frame total at 16 kHz exactly.
    EXPECT_DOUBLE_EQ(reader->position(), double(all.frames) / 16000);
}

// The source rates all lie above 16 kHz, so each row resamples; the stereo rows also mix down, and
// the last two carry a picture the reader has to pass over.
INSTANTIATE_TEST_SUITE_P(Files, FfmpegAudioFileReaderFormats,
                         ::testing::Values(ReadCase{"wav", {"wav", "pcm_s16le", false, 44100, 2, 1.5}, "tone.wav"},
                                           ReadCase{"m4a", {"ipod", "aac", false, 48000, 2, 1.5}, "tone.m4a"},
                                           ReadCase{"flac", {"flac", "flac", false, 22050, 1, 1.5}, "tone.flac"},
                                           ReadCase{"mkv", {"matroska", "aac", true, 48000, 2, 1.5}, "film.mkv"},
                                           ReadCase{"mp4", {"mp4", "aac", true, 44100, 1, 1.5}, "film.mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

// How far this process has read into `path` through a descriptor of its own.
std::int64_t readPosition(const QString& path)
{
    // The links under /proc/self/fd name the resolved file, so a path that runs through a symbolic
    // link would never match without this.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() != target)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd.fileName());
        // The first line reads like "pos: 4096"; dropping four characters and trimming leaves
        // 4096. A descriptor closed since the listing gives an empty line, and the search goes on.
        const QByteArray first = info.open(QIODevice::ReadOnly) ? info.readLine() : QByteArray();
        if (first.startsWith("pos:"))
            return first.mid(4).trimmed().toLongLong();
    }
    // Zero stands both for a file that is not open and for one opened but not yet read; the
    // polling loop below waits in either case.
    return 0;
}

class FfmpegAudioFileReaderTest : public ::testing::Test {
protected:
    // Opens the file and drops the reader at once; only the outcome counts. An empty result means
    // that it opened. Exceptions of another type, such as Cancelled, are not caught and fail the
    // test.
    std::optional<AudioFileError> openingError(const QString& path)
    {
        try {
            FfmpegAudioFileReader::open(path, AudioFormat::speech16k());
        } catch (const AudioFileReadError& error) {
            return error.reason;
        }
        return std::nullopt;
    }

    test::TemporaryFolder folder;
};

TEST_F(FfmpegAudioFileReaderTest, refusesWhatHoldsNoAudio)
{
    const QString video = folder.file("silent.mp4");
    ASSERT_EQ(test::writeMediaFile(video, {"mp4", "", true, 44100, 1, 1.0}, {}), "");
    // A container that can be read but has only a picture gets a reason of its own, apart from the
    // unreadable one expected for the text and the missing file below.
    EXPECT_EQ(openingError(video), AudioFileError::videoWithoutSound);

    const QString text = folder.file("notes.mp3");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name says MP3 and the content is plain text, so the refusal has to come from looking
    // into the file.
    file.write("These are meeting notes, not a recording.\n");
    // Closing writes out what QFile still buffers, before the reader opens the same path.
    file.close();
    EXPECT_EQ(openingError(text), AudioFileError::unreadable);

    EXPECT_EQ(openingError(folder.file("missing.wav")), AudioFileError::unreadable);
}

struct ShapeCase {
    const char* name;
    std::uint32_t rate;
    std::uint16_t channels;
    bool opens;
};

void PrintTo(const ShapeCase& shape, std::ostream* out)
{
    *out << shape.name;
}

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FfmpegAudioFileReaderShapes : public FfmpegAudioFileReaderTest, public ::testing::WithParamInterface<ShapeCase> { };

TEST_P(FfmpegAudioFileReaderShapes, opensOnlyWhatARecordingCanBe)
{
    const QString path = folder.file("tiny.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::wavClaiming(GetParam().rate, GetParam().channels));
    file.close();
    // A refused shape is expected as undecodable, not unreadable: the file is known for what it
    // is, but its rate or channel count is out of range.
    EXPECT_EQ(openingError(path),
              GetParam().opens ? std::nullopt : std::optional(AudioFileError::undecodable));
}

// The rows sit on both sides of each limit: 768000 Hz opens and 768001 does not, 64 channels open
// and 65 do not. The rates in the gigahertz are still valid 32-bit header values.
INSTANTIATE_TEST_SUITE_P(Headers, FfmpegAudioFileReaderShapes,
                         ::testing::Values(ShapeCase{"telephone", 8000, 1, true},
                                           ShapeCase{"fastestRate", 768'000, 2, true},
                                           ShapeCase{"mostChannels", 48'000, 64, true},
                                           ShapeCase{"rateBeyondAnyRecording", 768'001, 1, false},
                                           ShapeCase{"twoGigahertz", 2'047'999'616, 1, false},
                                           ShapeCase{"oneGigahertz", 1'186'245'700, 2, false},
                                           ShapeCase{"tooManyChannels", 48'000, 65, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FfmpegAudioFileReaderTest, aTruncatedFileEndsWhereItsAudioDoes)
{
    const QString path = folder.file("cut.flac");
    ASSERT_EQ(test::writeMediaFile(path, {"flac", "flac", false, 16000, 1, 4.0}, test::sineSignal(300, 0.5, 16000)), "");
    QFile file(path);
    // Four seconds at 16 kHz are 64000 frames, and half the bytes hold roughly 32000 of them.
    // Compressed frames differ in size, so the bounds below are wide: more than one second, less
    // than three.
    ASSERT_TRUE(file.resize(file.size() / 2));

    auto reader = FfmpegAudioFileReader::open(path, AudioFormat::speech16k());
    const ReadAll all = readAll(*reader);
    EXPECT_GT(all.frames, 16000);
    EXPECT_LT(all.frames, 3 * 16000);
}

TEST_F(FfmpegAudioFileReaderTest, keepsTheFileFormatWithoutAnOutputAndStopsWhenCancelled)
{
    const QString path = folder.file("tone.wav");
    ASSERT_EQ(test::writeMediaFile(path, {"wav", "pcm_s16le", false, 8000, 2, 1.0}, test::sineSignal(200, 0.25, 8000)), "");
    // Without an output format nothing is resampled or mixed down: the one second at 8000 Hz stays
    // 8000 frames of two channels.
    auto reader = FfmpegAudioFileReader::open(path, std::nullopt);
    EXPECT_EQ(reader->outputFormat(), reader->info().fileFormat);
    EXPECT_EQ(reader->info().frames, 8000);
    auto first = reader->read();
    ASSERT_TRUE(first);
    // One read has to fill a whole buffer here, which holds only while maxFramesPerRead is no
    // larger than the 8000 frames of the file.
    EXPECT_EQ(first->frameLength(), AudioFileReader::maxFramesPerRead);
    EXPECT_NEAR(std::abs(first->samples<float>(1)[20]), std::abs(0.25 * std::sin(2 * M_PI * 200 * 20 / 8000)), 1e-3);

    CancelToken token;
    token.cancel();
    // Audio is still left to read, so the exception comes from the token and not from the end of
    // the file.
    EXPECT_THROW(reader->read(token), Cancelled);
}

TEST_F(FfmpegAudioFileReaderTest, opensOnlyRegularFiles)
{
    // Each entry makes something at the path that is not a regular file. /dev/zero never ends, and
    // opening a pipe for reading blocks while it has no writer, so a reader that simply opened
    // them could hang instead of failing.
    const std::pair<const char*, std::function<bool(const QString&)>> places[] = {
        { "a link to an endless device", [](const QString& path) { return QFile::link("/dev/zero", path); } },
        { "a named pipe",
            [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; } },
        { "a folder", [](const QString& path) { return QDir().mkdir(path); } },
    };
    for (const auto& [name, make] : places) {
        SCOPED_TRACE(name);
        // Each case gets a folder named after it, such as a-named-pipe/x.mp3, so the cases do not
        // collide. Only the parent is created here; the path itself must stay free for make.
        const QString path = folder.file(QString::fromLatin1(name).replace(' ', '-') + "/x.mp3");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(make(path));
        EXPECT_EQ(openingError(path), AudioFileError::unreadable);
    }
}

TEST_F(FfmpegAudioFileReaderTest, aLongOpeningEndsWhenCancelled)
{
    // Nothing but zeros, named as MP3: the probe looks through it for a frame.
    const QString path = folder.file("x.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2 << 30 is 2147483648, one more than a 32-bit int holds, hence the qint64. Growing the file
    // by resize writes no data, so the test need not write out two gigabytes.
    ASSERT_TRUE(file.resize(qint64(2) << 30));
    file.close();

    CancelToken cancelled;
    cancelled.cancel();
    // A token cancelled beforehand has to end the opening too, not just one cancelled midway as
    // below.
    EXPECT_THROW(FfmpegAudioFileReader::open(path, std::nullopt, cancelled), Cancelled);

    CancelToken token;
    auto opening
        = std::async(std::launch::async, [&] { return FfmpegAudioFileReader::open(path, std::nullopt, token); });
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits until the file position has moved, so that the cancel lands while the probe is
    // reading. The loop also ends when the opening finishes by itself or after 30 seconds, so it
    // cannot spin for ever.
    while (readPosition(path) == 0 && opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready
           && std::chrono::steady_clock::now() < bound)
        std::this_thread::yield();
    token.cancel();
    ASSERT_EQ(opening.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // get() rethrows on this thread what open threw on the other one.
    EXPECT_THROW(opening.get(), Cancelled) << "cancelled once it was reading";
}

// The most this process has ever held, in megabytes.
long peakMegabytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so a
    // difference of two readings shows only growth beyond the earlier peak.
    return usage.ru_maxrss / 1024;
}

TEST_F(FfmpegAudioFileReaderTest, aHeaderClaimingGigabytesGetsNoneOfThem)
{
    const QString path = folder.file("giant-info.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::wavWithGiantInfoItem());
    file.close();

    const long before = peakMegabytes();
    const std::optional<AudioFileError> error = openingError(path);
    // The reader may skip the oversized item and open the file, or refuse it as unreadable. Either
    // will do; the test is about the memory.
    EXPECT_TRUE(!error || *error == AudioFileError::unreadable);
    EXPECT_LT(peakMegabytes() - before, 512) << "what the info item claims was allocated";
}

TEST_F(FfmpegAudioFileReaderTest, opensOnlyLocalFiles)
{
    // A name that looks like another protocol is a file name like any other.
    EXPECT_EQ(openingError(QStringLiteral("http://127.0.0.1:9/tone.wav")), AudioFileError::unreadable);
    // FFmpeg knows a concat protocol that would take this as two files to join. Here it has to be
    // looked up as one file name, which does not exist.
    EXPECT_EQ(openingError(QStringLiteral("concat:a.wav|b.wav")), AudioFileError::unreadable);
}

} // namespace
} // namespace cantomelle
