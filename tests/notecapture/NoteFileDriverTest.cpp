/*
 * Runs whole recording imports through a real note session, from a media file written for the test
 * to a reviewed draft or a refusal, with FFmpeg reading the sound and pocketsphinx recognising the
 * words. The fixture builds the session on first use, so a test sets its switches and plants its
 * files before that. While an import runs, changes of the status line are collected in order, and
 * settle() turns the event loop until the session is no longer busy. The tests then compare phase,
 * message and draft, and look at what is left on disk.
 */
#include "notecapture/NoteDurationText.h"
#include "notecapture/NoteFileDriver.h"
#include "notecapture/NoteSession.h"

#include "platform/linux/FfmpegAudioFileReader.h"
#include "platform/linux/FfmpegAudioStreamExport.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "runtime/MainThread.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/TextPrinter.h"
#include "support/Warnings.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cantomelle {
namespace {

const QString kGoForward = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");
const QString kOpening = QStringLiteral("Opening the recording…");
const QString kExtracting = QStringLiteral("Taking the sound out of the video…");
const QString kPreparing = QStringLiteral("Preparing on-device transcription…");
const QString kReady = QStringLiteral("Transcript ready · review, then save. Your recording file was not changed.");

QString transcribingFrom(double seconds)
{
    return QStringLiteral("Transcribing on this computer · 0:00 of ") + noteDurationText(seconds);
}

// "go forward ten meters", half a second into the file.
test::MediaSignal goForwardSignal()
{
    // The recording is read once and shared by every copy of the returned function, which outlives
    // this call.
    const auto clip = std::make_shared<test::Recording>(test::readRaw16kFile(kGoForward));
    return [clip](long frame, int) {
        // Frames are taken to be at 16000 a second, so 8000 of them are the half second of
        // lead-in. Frame 7999 gives -1 and so silence, frame 8000 gives sample 0, and frames past
        // the clip are silent again. Dividing by 32768 maps 16-bit samples into -1.0 up to just
        // under 1.0.
        const long at = frame - 8000;
        return at >= 0 && at < long(clip->samples.size()) ? clip->samples[std::size_t(at)] / 32768.0 : 0.0;
    };
}

// The clip's own length plus one second: half a second of silence before the words and half a
// second after them. A clip of 32000 samples would give 2.0 + 1.0 = 3.0 seconds.
double goForwardSeconds()
{
    return double(test::readRaw16kFile(kGoForward).samples.size()) / 16000 + 1.0;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

test::MediaSignal silence()
{
    return [](long, int) { return 0.0; };
}

// An import through the note session, its driver built by the factory the program uses, over
// FFmpeg and pocketsphinx.
class NoteImportTest : public test::ManualClockTest {
protected:
    void SetUp() override
    {
        test::ManualClockTest::SetUp();
        // The base set-up has already run here, because gtest calls TearDown() even for a test
        // that is skipped.
        if (!SphinxModel::installed().isInstalled() || !QFileInfo::exists(kGoForward))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
    }

    void TearDown() override
    {
        // The session goes while the manual clock of the base fixture is still in place. After a
        // skip there is no session, and resetting the empty pointer does nothing.
        m_session.reset();
        test::ManualClockTest::TearDown();
    }

    QString staging() const { return folder.file(QStringLiteral("cache/NoteImport")); }

    // Read once, when the session is built. A change to mediaLibrariesMissing after the first call
    // of session() has no effect on that session.
    NoteFileDriverServices services() const
    {
        NoteFileDriverServices services {
            .stagingFolder = staging(),
            .openAudio = ffmpegAudioFileOpener(),
            .exportAudio = ffmpegAudioStreamExporter(),
            .transcriber = sphinxNoteTranscriberSource(decoders),
            .supportedLocale = SphinxModel::supportedLocale,
            .makeConverter = SwrAudioConverter::make,
        };
        if (mediaLibrariesMissing) {
            // What the FFmpeg layer answers on a computer where its libraries do not load.
            services.openAudio = [](const QString&, std::optional<AudioFormat>,
                                     const CancelToken&) -> std::unique_ptr<AudioFileReader> {
                // Thrown when the function is called, not when the services are put together, so
                // the session is still built and the failure arrives during the import.
                throw AudioFileReadError(AudioFileError::librariesMissing);
            };
            services.exportAudio = [](const QString&, const QString&, const CancelToken&,
                                       const std::function<void()>&) {
                throw AudioFileReadError(AudioFileError::librariesMissing);
            };
        }
        return services;
    }

    // Built on demand so that a test body can first set speechLocale or mediaLibrariesMissing, or
    // prepare the staging path.
    NoteSession& session()
    {
        if (!m_session)
            makeSession();
        return *m_session;
    }

    void makeSession()
    {
        // Saving and live recording are left empty because these tests stop at the review and
        // start nothing but imports. The locale is copied into the factory's function here, so a
        // later change to speechLocale would not reach it.
        m_session = std::make_unique<NoteSession>(NoteSessionServices {
            .drafts = NoteDraftStore(folder.file(QStringLiteral("mac-library.json.recorded-note"))),
            .saveNote = {},
            .canStart = [] { return true; },
            .factory = {},
            .importFactory = NoteFileDriver::factory(services(), [locale = speechLocale] { return locale; }),
        });
        QObject::connect(m_session.get(), &NoteSession::changed, [this] {
            // A change that leaves the message as it was adds nothing: A, A, B is kept as A, B.
            // Tests that index into the list depend on this.
            if (messages.isEmpty() || messages.back() != m_session->message())
                messages.append(m_session->message());
            // Runs after the message is recorded and still inside the session's signal.
            if (onChange)
                onChange();
        });
        // Whatever recovery reports is dropped once the loop is idle, so that messages[0] is the
        // first line of the import itself.
        m_session->recoverDraft();
        test::runUntilIdle();
        messages.clear();
    }

    QString fixture(const QString& name, const test::MediaFixture& media, const test::MediaSignal& signal) const
    {
        const QString path = folder.file(name);
        // The writer answers with an error text, empty on success. EXPECT is used because gtest's
        // ASSERT macros cannot stand in a function that returns a value.
        const std::string failed = test::writeMediaFile(path, media, signal);
        EXPECT_EQ(failed, "");
        return path;
    }

    QString goForwardWav(const QString& name = QStringLiteral("goforward.wav")) const
    {
        return fixture(name, { "wav", "pcm_s16le", false, 16000, 1, goForwardSeconds() }, goForwardSignal());
    }

    void import(const QString& file)
    {
        // A failed ASSERT leaves this helper but not the test that called it; the checks after the
        // call still run.
        ASSERT_TRUE(session().importRecording(file));
        settle();
    }

    void settle()
    {
        // Work that ends may leave follow-up steps queued on the main thread, and the session can
        // still be busy after those have run. Each round waits for the work, drains the queue and
        // asks again.
        do {
            test::waitFor(session().workEnded());
            test::runUntilIdle();
        } while (session().isBusy());
    }

    // A folder that does not exist counts as empty too. The System flag makes broken links count
    // as entries, so a leftover link is noticed.
    bool stagingEmpty() const { return QDir(staging()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); }

    test::TemporaryFolder folder;
    std::shared_ptr<WarmSphinxDecoder> decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
    QLocale speechLocale { QStringLiteral("en_US") };
    bool mediaLibrariesMissing = false;
    QStringList messages;
    std::function<void()> onChange;

private:
    // Declared last and so destroyed first: its signal handler uses messages and onChange through
    // this.
    std::unique_ptr<NoteSession> m_session;
};

TEST_F(NoteImportTest, aWavRecordingBecomesAReviewedNoteFromItsOwnCopy)
{
    const QString source = goForwardWav();
    // Taken before the import, to show afterwards that the source was not altered by a single
    // byte.
    const QByteArray before = contents(source);
    import(source);

    ASSERT_EQ(session().phase(), NoteSession::Phase::review) << session().message().toStdString();
    ASSERT_TRUE(session().draft());
    EXPECT_TRUE(session().draft()->body.contains(QStringLiteral("go forward ten meters"), Qt::CaseInsensitive))
        << session().draft()->body.toStdString();
    EXPECT_EQ(session().draft()->title, QStringLiteral("goforward"));
    EXPECT_EQ(session().message(), kReady);
    EXPECT_TRUE(stagingEmpty());
    EXPECT_EQ(contents(source), before);

    // Guards the indexing below. The first three lines have fixed places; for the rest it is
    // enough that they appear.
    ASSERT_GE(messages.size(), 4);
    EXPECT_EQ(messages[0], kOpening);
    EXPECT_EQ(messages[1], kPreparing);
    EXPECT_EQ(messages[2], transcribingFrom(goForwardSeconds()));
    EXPECT_FALSE(messages.contains(kExtracting));
    EXPECT_TRUE(messages.contains(QStringLiteral("Finding who spoke…")));
}

TEST_F(NoteImportTest, theStagingFolderIsPrivate)
{
    const QString source = goForwardWav();
    // The permissions have to be looked at while the import is under way, because the staged copy
    // is gone by the time import() returns.
    onChange = [this] {
        if (session().message() == kPreparing && QFileInfo(staging()).exists()) {
            const QFileInfo info(staging());
            EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther),
                      QFile::Permissions());
            for (const QFileInfo& file : QDir(staging()).entryInfoList(QDir::Files)) {
                // Qt reports the current user's rights beside the owner's, so both pairs are
                // masked out. Anything left, such as an execute bit or a group right, fails the
                // check.
                EXPECT_EQ(file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                          QFile::Permissions())
                    << file.fileName().toStdString();
                EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".wav")));
            }
        }
    };
    import(source);
    EXPECT_EQ(session().phase(), NoteSession::Phase::review) << session().message().toStdString();
}

// One file and the outcome it must have. An empty failure means a reviewed note; otherwise it
// holds the exact message shown.
struct ImportCase {
    const char* name;
    const char* fileName;
    // Empty: a text file.
    std::optional<test::MediaFixture> media;
    // With speech the spoken clip is written and the fixture's length is replaced by the clip's;
    // without it the file is silent and keeps its own length.
    bool speech = true;
    // Nothing: a reviewed note with the words.
    std::optional<const char*> failure;
    // Whether the line about taking the sound out of a video must have appeared. It is checked
    // both ways.
    bool extracts = false;
    // The warning to expect, where an empty text means none. It is dereferenced, so it must not be
    // null.
    const char* logged = "";
};

// gtest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const ImportCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoteImportFiles : public NoteImportTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(NoteImportFiles, endsAsTheFileAllowsAndLeavesNothingStaged)
{
    const ImportCase& c = GetParam();
    QString source;
    if (c.media) {
        test::MediaFixture media = *c.media;
        // The length depends on an installed file, so it cannot stand in the table: the 0 in the
        // speech cases is filled in here.
        if (c.speech)
            media.seconds = goForwardSeconds();
        source = fixture(QString::fromUtf8(c.fileName), media, c.speech ? goForwardSignal() : silence());
    } else {
        source = folder.file(QString::fromUtf8(c.fileName));
        // Closed at the end of this block, so the text is on disk before the import opens it.
        QFile text(source);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("These are meeting minutes, not a recording.\n");
    }
    // Held outside the if so that the expectation lasts through the import to the end of the test.
    std::optional<test::ExpectWarning> logged;
    if (*c.logged)
        logged.emplace(QString::fromUtf8(c.logged));
    import(source);

    if (c.failure) {
        EXPECT_EQ(session().phase(), NoteSession::Phase::idle);
        EXPECT_FALSE(session().draft());
        EXPECT_EQ(session().message(), QString::fromUtf8(*c.failure));
    } else {
        ASSERT_EQ(session().phase(), NoteSession::Phase::review) << session().message().toStdString();
        EXPECT_TRUE(session().draft()->body.contains(QStringLiteral("go forward ten meters"), Qt::CaseInsensitive))
            << session().draft()->body.toStdString();
    }
    EXPECT_EQ(messages.contains(kExtracting), c.extracts);
    EXPECT_TRUE(stagingEmpty());
    EXPECT_TRUE(QFileInfo::exists(source));
}

// The cases vary the container, the name and the length apart from each other: a WAV file without
// an extension is still transcribed, while text named .mp3 is refused after an attempt to extract
// its sound. The long file is half a second over 4 × 3600 = 14400 seconds. Its rate of 1000 keeps
// it to about 14.4 million frames, where 16000 would need some 230 million.
INSTANTIATE_TEST_SUITE_P(Files, NoteImportFiles,
    ::testing::Values(
        ImportCase { "m4a", "Standup.m4a", test::MediaFixture { "ipod", "aac", false, 16000, 1, 0 } },
        ImportCase { "movWithSound", "Clip.MOV", test::MediaFixture { "mov", "aac", true, 16000, 1, 0 }, true,
            std::nullopt, true },
        ImportCase { "noExtension", "goforward", test::MediaFixture { "wav", "pcm_s16le", false, 16000, 1, 0 } },
        ImportCase { "videoWithoutSound", "Screen.mp4", test::MediaFixture { "mp4", "", true, 16000, 1, 2.0 }, false,
            "That video has no sound to transcribe.", true, "Note stopped category=import code=1" },
        ImportCase { "textNamedMp3", "minutes.mp3", std::nullopt, false,
            "Cantomelle can’t open that file as a recording. Choose an audio or video file.", true,
            "Note stopped category=import code=0" },
        ImportCase { "overFourHours", "long.flac", test::MediaFixture { "flac", "flac", false, 1000, 1, 14'400.5 },
            false, "That recording is over 4 hours. Trim it, then import it again.", false,
            "Note stopped category=import code=2" }),
    [](const auto& info) { return std::string(info.param.name); });

// The file has a WAV header, yet it must end with the same message and code as the text file in
// the table above.
TEST_F(NoteImportTest, aHeaderClaimingARateNoRecordingHasIsNotARecording)
{
    const QString source = folder.file(QStringLiteral("tiny.wav"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::wavClaiming(2'047'999'616, 1));
    file.close();
    const test::ExpectWarning logged { QStringLiteral("Note stopped category=import code=0") };
    import(source);

    EXPECT_EQ(session().phase(), NoteSession::Phase::idle);
    EXPECT_EQ(session().message(),
              QStringLiteral("Cantomelle can\u2019t open that file as a recording. Choose an audio or video file."));
    EXPECT_TRUE(stagingEmpty());
}

// The limit is inclusive: 14400.0 seconds reaches transcription where 14400.5 is refused.
// Cancelling at the first transcribing line spares the test four hours of audio.
TEST_F(NoteImportTest, audioOfExactlyFourHoursIsTranscribedUntilCancelled)
{
    const QString source = fixture(QStringLiteral("four hours.flac"), { "flac", "flac", false, 1000, 1, 14'400.0 }, silence());
    const QString started = transcribingFrom(14'400);
    EXPECT_EQ(started, QStringLiteral("Transcribing on this computer · 0:00 of 4:00:00"));
    onChange = [this, started] {
        // Posted rather than called, so that the cancel runs after the session has finished
        // sending its signal and not from within it.
        if (session().message() == started)
            postToMain([this] { session().cancel(); });
    };
    import(source);

    EXPECT_TRUE(messages.contains(started));
    EXPECT_EQ(session().phase(), NoteSession::Phase::idle);
    EXPECT_EQ(session().message(), QStringLiteral("Import cancelled"));
    EXPECT_FALSE(session().draft());
    EXPECT_TRUE(stagingEmpty());
}

TEST_F(NoteImportTest, aLanguageTheEngineLacksIsRefusedBeforeAnySpeechWork)
{
    // Set before the import makes the session, which copies the locale into its factory.
    speechLocale = QLocale(QStringLiteral("fr_FR"));
    const test::ExpectWarning logged { QStringLiteral("Note stopped category=import code=3") };
    import(goForwardWav());

    EXPECT_EQ(session().phase(), NoteSession::Phase::idle);
    EXPECT_EQ(session().message(), QStringLiteral("On-device speech isn’t available for your dictation language."));
    EXPECT_FALSE(messages.contains(kPreparing));
    EXPECT_TRUE(stagingEmpty());
}

// The failure is logged under another category than a bad file, and the message must not tell the
// user to choose a different one.
TEST_F(NoteImportTest, mediaLibrariesThatDoNotLoadStopTheImportWithoutBlamingTheFile)
{
    mediaLibrariesMissing = true;
    const QString source = goForwardWav();
    const test::ExpectWarning logged { QStringLiteral("Note stopped category=other code=0") };
    import(source);

    EXPECT_EQ(session().phase(), NoteSession::Phase::idle);
    EXPECT_EQ(session().message(),
              QStringLiteral("The import stopped before it finished. Nothing was saved; try importing it again."));
    EXPECT_FALSE(messages.contains(kExtracting));
    EXPECT_TRUE(stagingEmpty());
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(NoteImportTest, aCancelDuringTheCopyLetsItEndThenDeletesIt)
{
    const QString source = goForwardWav();
    ASSERT_TRUE(session().importRecording(source));
    // The event loop has not run since the import was accepted, so the cancel meets it at its very
    // start. settle() then waits for the work already begun before the disk is checked.
    session().cancel();
    settle();

    EXPECT_EQ(session().phase(), NoteSession::Phase::idle);
    EXPECT_EQ(session().message(), QStringLiteral("Import cancelled"));
    EXPECT_TRUE(stagingEmpty());
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(NoteImportTest, aLinkPlantedAsTheStagingFolderIsRefused)
{
    const QString elsewhere = folder.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The link needs its parent folder to exist; the staging folder itself must not, or the link
    // could not take its name.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("cache"))));
    ASSERT_TRUE(QFile::link(elsewhere, staging()));
    const test::ExpectWarning logged { QStringLiteral("Note stopped category=other code=0") };
    import(goForwardWav());

    EXPECT_EQ(session().phase(), NoteSession::Phase::idle);
    EXPECT_EQ(session().message(),
              QStringLiteral("The import stopped before it finished. Nothing was saved; try importing it again."));
    // Nothing was written through the link, and the link itself is left in place.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(QFileInfo(staging()).isSymLink());
}

TEST_F(NoteImportTest, theLaunchCleanUpRemovesTheFolderButNotWhatALinkInItNames)
{
    const QString kept = folder.file(QStringLiteral("kept.txt"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    ASSERT_TRUE(QDir().mkpath(staging()));
    ASSERT_TRUE(QFile::link(kept, staging() + QStringLiteral("/link.m4a")));

    // Called without a session. The link inside must be deleted as an entry of the folder, not
    // followed to the file it names.
    NoteFileDriver::removeImportStaging(staging());

    EXPECT_FALSE(QFileInfo::exists(staging()));
    EXPECT_TRUE(QFileInfo::exists(kept));
}

} // namespace
} // namespace cantomelle
