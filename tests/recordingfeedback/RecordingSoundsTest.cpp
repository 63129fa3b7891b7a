/*
 * Checks which bytes a recording cue plays, how the sound object drives its output, and which
 * settings silence it. Each test arranges override files or settings in temporary storage, plays
 * cues, then reads what the fake output and fake haptic performer recorded. The sounds are loaded
 * at the first play, so whatever a test wants found on disk has to be there before that. Settings
 * behave differently: they are consulted again at each cue. Expected bytes come either from the
 * two override waves or from the synthesized cue.
 */
#include "recordingfeedback/RecordingSounds.h"
#include "recordingfeedback/RecordingFeatureSettings.h"
#include "runtime/AtomicFile.h"
#include "support/FakeHapticPerformer.h"
#include "support/FakeSoundOutput.h"
#include "support/Fixtures.h"
#include "support/WaveFixtures.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

using Output = FakeSoundOutput;

// The sample values differ between the two waves, so comparing bytes tells which file was played.
const QByteArray kStartOverride = pcm16Wave({ 0, 111, -111, 0 });
const QByteArray kStopOverride = pcm16Wave({ 0, 222, -222, 0 });

class RecordingSoundsTest : public ::testing::Test {
protected:
    // Built at the first call, so a test can write files and settings beforehand. Later calls
    // return the same object, with the sounds it has already loaded.
    RecordingSounds& sounds()
    {
        if (!m_sounds)
            m_sounds.emplace(*defaults, output, haptics, library.path());
        return *m_sounds;
    }

    // A failed ASSERT_TRUE returns only from this helper: the test is marked as failed, but its
    // body carries on.
    void writeOverride(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(writeFileAtomically(library.file(QStringLiteral("Sounds/") + name), bytes).ok());
    }

    static QByteArray synthesized(RecordingCue cue) { return RecordingSounds::synthesizedCue(cue); }

    TemporaryFolder library;
    TemporaryUserDefaults defaults;
    FakeSoundOutput output;
    FakeHapticPerformer haptics;

private:
    // Declared after the defaults, output and haptics it is built with, so it is destroyed before
    // them.
    std::optional<RecordingSounds> m_sounds;
};

TEST_F(RecordingSoundsTest, ACueLoadsBothSoundsAndRestartsItsOwnAtTheCueVolume)
{
    // Playing stop first shows that the sounds are made in a fixed order, start at index 0 and
    // stop at index 1, whichever cue comes first.
    sounds().playCue(RecordingCue::stop);
    ASSERT_EQ(output.log().made.size(), 2u) << "both sounds are made at the first play";
    EXPECT_EQ(output.log().made[0], synthesized(RecordingCue::start));
    EXPECT_EQ(output.log().made[1], synthesized(RecordingCue::stop));
    sounds().playCue(RecordingCue::stop);
    sounds().playCue(RecordingCue::start);

    EXPECT_EQ(output.log().offered.size(), 2u) << "later cues reuse the sounds";
    // The first argument is the index of the sound, so the cues stop, stop, start give 1, 1, 0.
    // Stopping before playing makes a sound that is still running begin again, and the volume is
    // set anew each time.
    const std::vector<Output::Call> expected { Output::volume(1, 0.85f), Output::stop(1), Output::play(1),
        Output::volume(1, 0.85f), Output::stop(1), Output::play(1), Output::volume(0, 0.85f), Output::stop(0),
        Output::play(0) };
    EXPECT_EQ(output.log().calls, expected);
    // One haptic for each of the three cues, with the same pattern for start and stop.
    EXPECT_EQ(haptics.performed, std::vector<HapticPattern>(3, HapticPattern::generic));
}

// What is stored under a setting: nothing, a Boolean, or a value of another type.
enum class Stored { absent, on, off, text };

struct GatingCase {
    const char* name;
    Stored haptics;
    Stored sounds;
    bool hapticExpected;
    bool soundExpected;
};

// GoogleTest finds this overload through the namespace of its argument and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const GatingCase& c, std::ostream* out)
{
    *out << c.name;
}

class CueGatingTest : public RecordingSoundsTest, public ::testing::WithParamInterface<GatingCase> {
protected:
    // An absent value writes nothing, so the feature falls back to its default, which is a
    // different path from a stored true.
    void store(const QString& key, Stored value)
    {
        switch (value) {
        case Stored::absent:
            break;
        case Stored::on:
            defaults->setBoolean(key, true);
            break;
        case Stored::off:
            defaults->setBoolean(key, false);
            break;
        case Stored::text:
            // The text reads false but is not a Boolean, so the feature has to stay on.
            defaults->setString(key, QStringLiteral("false"));
            break;
        }
    }
};

TEST_P(CueGatingTest, OnlyAStoredFalseSwitchesAFeatureOff)
{
    const GatingCase& c = GetParam();
    store(kHapticsKey, c.haptics);
    store(kRecordingSoundsKey, c.sounds);
    // Checks the settings function by itself first; the counts below then show that playCue()
    // follows the same answer.
    EXPECT_EQ(hapticsEnabled(*defaults), c.hapticExpected);

    sounds().playCue(RecordingCue::start);
    EXPECT_EQ(haptics.performed.size(), c.hapticExpected ? 1u : 0u);
    EXPECT_EQ(output.playedBytes().size(), c.soundExpected ? 1u : 0u);

    // The settings' previews ignore both settings and never give a haptic.
    sounds().play(RecordingCue::stop);
    EXPECT_EQ(haptics.performed.size(), c.hapticExpected ? 1u : 0u);
    // The preview is the only entry when sounds are off and the second one otherwise, so the last
    // entry is compared. The assertion stops the test before back() is called on an empty list.
    ASSERT_FALSE(output.playedBytes().empty());
    EXPECT_EQ(output.playedBytes().back(), synthesized(RecordingCue::stop));
}

INSTANTIATE_TEST_SUITE_P(Settings, CueGatingTest,
    ::testing::Values(GatingCase { "BothAbsent", Stored::absent, Stored::absent, true, true },
        GatingCase { "BothOn", Stored::on, Stored::on, true, true },
        GatingCase { "SoundsOff", Stored::absent, Stored::off, true, false },
        GatingCase { "HapticsOff", Stored::off, Stored::absent, false, true },
        GatingCase { "BothOff", Stored::off, Stored::off, false, false },
        GatingCase { "OtherTypesCountAsOn", Stored::text, Stored::text, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingSoundsTest, ASettingIsReadAtEachCue)
{
    sounds().playCue(RecordingCue::start);
    defaults->setBoolean(kRecordingSoundsKey, false);
    defaults->setBoolean(kHapticsKey, false);
    // The same object plays both cues, so a setting remembered from the first cue would give two
    // sounds and two haptics here instead of one of each.
    sounds().playCue(RecordingCue::stop);
    EXPECT_EQ(output.playedBytes().size(), 1u);
    EXPECT_EQ(haptics.performed.size(), 1u);
}

// A WAVE file of exactly `size` bytes: a valid file with padding bytes after its data
// chunk when the size is odd.
QByteArray overrideOfSize(qsizetype size)
{
    // 44 bytes go to the header and two to each sample. For 1'000'000 that gives 499'978 samples
    // and no padding; for 1'000'001 it gives the same samples and one padding byte, so the two
    // files differ only in size.
    const qsizetype samples = (size - 44) / 2;
    QByteArray file = pcm16Wave(std::vector<qint16>(std::size_t(samples), 7));
    file.append(size - file.size(), '\0');
    return file;
}

struct OverrideCase {
    const char* name;
    std::optional<QByteArray> startFile; // none: no file
    std::optional<QByteArray> stopFile;
    bool startFromFile;
    bool stopFromFile;
};

void PrintTo(const OverrideCase& c, std::ostream* out)
{
    *out << c.name;
}

class OverrideFileTest : public RecordingSoundsTest, public ::testing::WithParamInterface<OverrideCase> { };

TEST_P(OverrideFileTest, IsUsedOnlyWhenSmallEnoughAndPlayable)
{
    const OverrideCase& c = GetParam();
    // Both files must be written before the first sounds() call plays anything, because the loaded
    // sounds are kept.
    if (c.startFile)
        writeOverride(QStringLiteral("dictation-start.wav"), *c.startFile);
    if (c.stopFile)
        writeOverride(QStringLiteral("dictation-stop.wav"), *c.stopFile);

    sounds().playCue(RecordingCue::start);
    sounds().playCue(RecordingCue::stop);
    const auto played = output.playedBytes();
    ASSERT_EQ(played.size(), 2u);
    // The optional is read only when the case expects the file to be used, so a case that sets the
    // flag must also supply the file.
    EXPECT_EQ(played[0], c.startFromFile ? *c.startFile : synthesized(RecordingCue::start));
    EXPECT_EQ(played[1], c.stopFromFile ? *c.stopFile : synthesized(RecordingCue::stop));
}

// Each file is judged by itself: a lone stop file is used while start stays synthesized. A file of
// 1'000'000 bytes is still accepted and one byte more is not. The damaged start file is cut at 40
// bytes, inside its header, and the fallback is the synthesized cue rather than silence.
INSTANTIATE_TEST_SUITE_P(Files, OverrideFileTest,
    ::testing::Values(OverrideCase { "Missing", std::nullopt, std::nullopt, false, false },
        OverrideCase { "BothValid", kStartOverride, kStopOverride, true, true },
        OverrideCase { "OnlyStop", std::nullopt, kStopOverride, false, true },
        OverrideCase { "ExactlyTheLimit", overrideOfSize(1'000'000), std::nullopt, true, false },
        OverrideCase { "OneByteTooLarge", overrideOfSize(1'000'001), std::nullopt, false, false },
        OverrideCase { "Damaged", kStartOverride.left(40), QByteArray("not a sound"), false, false },
        OverrideCase { "Empty", QByteArray(), std::nullopt, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingSoundsTest, AFolderInPlaceOfAnOverrideFileIsIgnored)
{
    // mkpath creates a directory that carries the file name, so the path exists but cannot be read
    // as a sound.
    ASSERT_TRUE(QDir(library.path()).mkpath(QStringLiteral("Sounds/dictation-start.wav")));
    sounds().play(RecordingCue::start);
    ASSERT_EQ(output.playedBytes().size(), 1u);
    EXPECT_EQ(output.playedBytes()[0], synthesized(RecordingCue::start));
}

TEST_F(RecordingSoundsTest, AnOverrideChangedLaterIsNoticedOnlyByANewObject)
{
    writeOverride(QStringLiteral("dictation-start.wav"), kStartOverride);
    sounds().play(RecordingCue::start);
    // The file is replaced after the first play has loaded it, so the second play still gives the
    // old bytes.
    writeOverride(QStringLiteral("dictation-start.wav"), kStopOverride);
    sounds().play(RecordingCue::start);
    EXPECT_EQ(output.playedBytes(), (std::vector<QByteArray> { kStartOverride, kStartOverride }));

    // Shares the fixture's output, so its play is appended to the same record and is the last
    // entry there.
    RecordingSounds fresh(*defaults, output, haptics, library.path());
    fresh.play(RecordingCue::start);
    EXPECT_EQ(output.playedBytes().back(), kStopOverride);
}

TEST_F(RecordingSoundsTest, WithoutALibraryFolderTheCuesAreSynthesized)
{
    writeOverride(QStringLiteral("dictation-start.wav"), kStartOverride);
    // This local object hides the fixture's sounds() function. It gets no library path, so the
    // override written above must not be found.
    RecordingSounds sounds(*defaults, output, haptics, QString());
    sounds.play(RecordingCue::start);
    EXPECT_EQ(output.playedBytes(), std::vector<QByteArray> { synthesized(RecordingCue::start) });
}

TEST_F(RecordingSoundsTest, WhenNoSoundCanBeMadeTheCueIsSilentAndTriedAgain)
{
    // Refused sounds still count as offered, so the number of offers shows how often loading was
    // tried.
    output.refuseEverything = true;
    sounds().playCue(RecordingCue::start);
    EXPECT_TRUE(output.log().calls.empty());
    EXPECT_EQ(haptics.performed.size(), 1u) << "the haptic is still performed";
    EXPECT_EQ(output.log().offered.size(), 2u);

    output.refuseEverything = false;
    sounds().playCue(RecordingCue::start);
    // Two refused offers and two new ones: a failed load is not remembered, and the next cue
    // offers both sounds again.
    EXPECT_EQ(output.log().offered.size(), 4u);
    EXPECT_EQ(output.playedBytes(), std::vector<QByteArray> { synthesized(RecordingCue::start) });
}

} // namespace
