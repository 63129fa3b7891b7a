// A whole dictation on the real desktop layers: a recorded sentence played through the fake
// microphone into pocketsphinx, finished, typed into the test window through AT-SPI and
// XTest, and kept in the history. Runs inside scripts/x11-session.
#include "DesktopDictationFixture.h"

#include "store/LibraryFiles.h"
#include "support/EventLoop.h"

#include <QFile>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// Adds a check of the delivery outcome to the shared fixture. The method below hides the base
// method of the same name rather than overriding it, so it applies to calls made from these tests.
class DictationEndToEndTest : public DesktopDictationTest {
protected:
    // Says the recorded sentence into the focused field; it is typed in.
    void dictateTheRecording()
    {
        // A fatal assertion only leaves the function it is in. The wrapper makes a failure inside
        // the base method end this one too, before the outcome is read.
        ASSERT_NO_FATAL_FAILURE(DesktopDictationTest::dictateTheRecording());
        EXPECT_EQ(desktop->recorder->deliveryOutcome(), InsertionOutcome::confirmed)
            << desktop->recorder->state().toStdString();
    }
};

TEST_F(DictationEndToEndTest, ASpokenSentenceIsTypedIntoTheFieldAndKeptInTheHistory)
{
    Recorder& recorder = *desktop->recorder;
    // The field starts with text in it, so the final comparison also shows that the dictation was
    // added after "Heard: " and did not replace it.
    ASSERT_TRUE(window->command("set Heard: ", "set"));
    recorder.toggle();
    // A start that fails also ends the wait, because the recorder is then no longer busy. The next
    // assertion tells the two apart and prints the state.
    ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }));
    ASSERT_TRUE(recorder.recording()) << recorder.state().toStdString();
    // Read while the recording runs, to be matched with the id of the history entry at the end.
    const QUuid id = *recorder.captureID();

    ASSERT_NO_FATAL_FAILURE(sayTheRecording());
    recorder.toggle();
    ASSERT_NO_FATAL_FAILURE(awaitTheEnd());

    EXPECT_EQ(recorder.state(), QStringLiteral("Inserted into the original field."));
    EXPECT_EQ(recorder.deliveryOutcome(), InsertionOutcome::confirmed);
    const auto field = test::waitFor(desktop->capture->currentFocusedField());
    ASSERT_TRUE(field);
    EXPECT_EQ(test::waitFor(desktop->capture->fieldText(field->element)), QStringLiteral("Heard: Go forward ten meters."));

    // Fatal, because front() on an empty history would be undefined.
    ASSERT_EQ(desktop->store->data().history.size(), 1u);
    const CaptureResult& kept = desktop->store->data().history.front();
    EXPECT_EQ(kept.id, id);
    EXPECT_EQ(kept.text, QStringLiteral("Go forward ten meters."));
    EXPECT_EQ(kept.originalText, QStringLiteral("Go forward ten meters."));
    EXPECT_NE(kept.cleanupState, QStringLiteral("pending"));
    const LibraryFiles files(desktop->libraryFile());
    // The store writes in the background, so the files are looked at after its writes have
    // finished.
    test::waitFor(desktop->store->writesFinished());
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
    // The exact wording is left open here: the first entry's text becomes the expected value for
    // the second entry and for the field.
    const QString words = history.front().text.toString();
    EXPECT_EQ(history.back().text, words);
    EXPECT_TRUE(words.startsWith(QLatin1Char('g')) || words.startsWith(QLatin1Char('G'))) << "kept as dictated";
    const auto field = test::waitFor(desktop->capture->currentFocusedField());
    ASSERT_TRUE(field);
    // One space is expected between the two deliveries, although neither history entry contains
    // it.
    EXPECT_EQ(test::waitFor(desktop->capture->fieldText(field->element)), words + QLatin1Char(' ') + words);
}

} // namespace
} // namespace cantomelle::test
