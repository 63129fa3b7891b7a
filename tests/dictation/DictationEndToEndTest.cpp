// A whole dictation on the real desktop layers: a recorded sentence played through the fake
// microphone into pocketsphinx, finished, typed into the test window through AT-SPI and
// XTest, and kept in the history. Runs inside scripts/x11-session.
#include "DesktopRecorder.h"

#include "input/insertion/FocusedFieldText.h"
#include "platform/linux/SphinxModel.h"
#include "platform/x11/X11Session.h"
#include "store/LibraryFiles.h"
#include "support/SkipWhenMissing.h"
#include "support/platform/AudioSamples.h"

#include <QFile>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

const QString kRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

class DictationEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kRecording))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        desktop = std::make_unique<DesktopRecorder>();
        ASSERT_FALSE(desktop->unavailableReason()) << desktop->unavailableReason()->toStdString();
        window = std::make_unique<TextWindowProcess>(textWindowProgram());
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(processEventsUntil([&] {
            const auto front = desktop->services.workspace->frontmostApplication();
            return front && front->processIdentifier == window->pid();
        })) << "the test window is in front";
    }

    // Says the recorded sentence into the focused field and waits for its delivery.
    void dictateTheRecording()
    {
        Recorder& recorder = *desktop->recorder;
        recorder.toggle();
        ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }, 10000));
        ASSERT_TRUE(recorder.recording()) << recorder.state().toStdString();
        desktop->microphone().playOnSourceThread(chunked(readRaw16kFile(kRecording), 1024));
        desktop->microphone().waitForSource();
        recorder.toggle();
        ASSERT_TRUE(processEventsUntil([&] { return !recorder.busy(); }, 15000)) << recorder.state().toStdString();
        EXPECT_EQ(recorder.deliveryOutcome(), InsertionOutcome::confirmed) << recorder.state().toStdString();
    }

    std::unique_ptr<DesktopRecorder> desktop;
    std::unique_ptr<TextWindowProcess> window;
};

TEST_F(DictationEndToEndTest, ASpokenSentenceIsTypedIntoTheFieldAndKeptInTheHistory)
{
    Recorder& recorder = *desktop->recorder;
    ASSERT_TRUE(window->command("set Heard: ", "set"));
    recorder.toggle();
    ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }, 10000));
    ASSERT_TRUE(recorder.recording()) << recorder.state().toStdString();
    const QUuid id = *recorder.captureID();

    desktop->microphone().playOnSourceThread(chunked(readRaw16kFile(kRecording), 1024));
    desktop->microphone().waitForSource();
    recorder.toggle();
    ASSERT_TRUE(processEventsUntil([&] { return !recorder.busy(); }, 15000)) << recorder.state().toStdString();

    EXPECT_EQ(recorder.state(), QStringLiteral("Inserted into the original field."));
    EXPECT_EQ(recorder.deliveryOutcome(), InsertionOutcome::confirmed);
    const auto field = desktop->capture->currentFocusedField();
    ASSERT_TRUE(field);
    EXPECT_EQ(readFocusedFieldText(*field->element), QStringLiteral("Heard: Go forward ten meters."));

    ASSERT_EQ(desktop->store->data().history.size(), 1u);
    const CaptureResult& kept = desktop->store->data().history.front();
    EXPECT_EQ(kept.id, id);
    EXPECT_EQ(kept.text, QStringLiteral("Go forward ten meters."));
    EXPECT_EQ(kept.originalText, QStringLiteral("Go forward ten meters."));
    EXPECT_NE(kept.cleanupState, QStringLiteral("pending"));
    const LibraryFiles files(desktop->libraryFile());
    EXPECT_FALSE(LibraryFiles::exists(files.pending())) << "the checkpoint is gone";
    QFile library(files.library());
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    EXPECT_EQ(LibraryStore::decodeLibrary(library.readAll()).history.size(), 1u) << "and the library file holds it";
}

TEST_F(DictationEndToEndTest, ASecondDictationIsKeptApartFromTheFirst)
{
    ASSERT_TRUE(window->command("set ", "set"));
    ASSERT_NO_FATAL_FAILURE(dictateTheRecording());
    ASSERT_NO_FATAL_FAILURE(dictateTheRecording());

    const auto& history = desktop->store->data().history;
    ASSERT_EQ(history.size(), 2u);
    const QString words = history.front().text;
    EXPECT_EQ(history.back().text, words);
    EXPECT_TRUE(words.startsWith(QLatin1Char('g')) || words.startsWith(QLatin1Char('G'))) << "kept as dictated";
    const auto field = desktop->capture->currentFocusedField();
    ASSERT_TRUE(field);
    EXPECT_EQ(readFocusedFieldText(*field->element), words + QLatin1Char(' ') + words);
}

} // namespace
} // namespace cantomelle::test
