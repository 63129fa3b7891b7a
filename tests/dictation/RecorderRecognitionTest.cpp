// A whole dictation with the real engines: a recorded sentence played through the fake
// microphone into pocketsphinx, as fast as the engine takes it.
#include "RecorderFixture.h"

#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "support/SkipWhenMissing.h"
#include "support/platform/AudioSamples.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cantomelle::test {
namespace {

const QString kRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

// Runs the recorder fixture with pocketsphinx in place of scripted engines. The newer, live
// transcriber and the older recognizer are both built over the one decoders object, so a decoder
// loaded for one serves the other.
class RecorderRecognitionTest : public RecorderTest {
protected:
    void SetUp() override
    {
        // A skip here leaves before the base SetUp, and googletest still calls TearDown
        // afterwards; that is why TearDown and the derived SetUp test recorder before going on.
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kRecording))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        liveTranscriber = sphinxTranscriberSource(decoders);
        recognizers = sphinxRecognizerFactory(decoders, SwrAudioConverter::make);
        RecorderTest::SetUp();
    }

    void TearDown() override
    {
        if (!recorder)
            return;
        // The start's deadlines end their sleeps, so that nothing is left waiting on the clock.
        passEngineDeadline();
        RecorderTest::TearDown();
    }

    // Held by shared pointer so that a derived fixture can put another decoder source here before
    // SetUp hands it to both engines.
    std::shared_ptr<WarmSphinxDecoder> decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
};

TEST_F(RecorderRecognitionTest, ASpokenSentenceEndsInThePreview)
{
    const Recording recording = readRaw16kFile(kRecording);
    recorder->toggle();
    pumpUntil([this] { return !recorder->busy(); });
    ASSERT_TRUE(recorder->recording()) << recorder->state().toStdString();
    const QUuid id = *recorder->captureID();

    microphone().playOnSourceThread(chunked(recording, 1024));
    // The whole recording must have gone through the microphone before the second toggle stops the
    // dictation; stopping sooner would cut the sentence off.
    microphone().waitForSource();
    recorder->toggle();
    pumpUntil([this] { return !recorder->busy(); });

    ASSERT_EQ(insertions.size(), 1u);
    EXPECT_EQ(insertions.front().first, QStringLiteral("Go forward ten meters."));
    ASSERT_EQ(store->data().history.size(), 1u);
    EXPECT_EQ(store->data().history.front().id, id);
    const auto json = finishedReceipt();
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["speechEngine"], "analyzer");
    EXPECT_EQ((*json)["recognitionEnd"], "final");
    EXPECT_GT((*json)["capturePerformance"]["audioCallbacks"].get<int>(), 0);
    EXPECT_GT((*json)["capturePerformance"]["recognitionCallbacks"].get<int>(), 0);
}

// A decoder load that ends only when the test lets it.
struct HeldLoad {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::atomic<int> loads = 0;

    std::unique_ptr<SphinxDecoder> load()
    {
        // Counted before the wait, so that a load still held already shows, and a second engine
        // asking for a load of its own would make this 2.
        ++loads;
        std::unique_lock guard(lock);
        // The predicate covers both orders: a release that came before the load lets it straight
        // through, and a wake-up without a release goes back to waiting.
        changed.wait(guard, [this] { return released; });
        return SphinxDecoder::load(SphinxModel::installed());
    }

    void release()
    {
        std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }
};

// The application has just become ready: the warm decoder's load is under way, held.
class WarmStartTest : public RecorderRecognitionTest {
protected:
    void SetUp() override
    {
        // Replaces the default decoders before the base SetUp hands them to the engines. The
        // lambda has its own shared pointer to the held load, which therefore lives as long as the
        // loader does.
        decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed(), [held = held] { return held->load(); });
        RecorderRecognitionTest::SetUp();
        if (recorder)
            decoders->warmUp();
    }

    void TearDown() override
    {
        // Released before the wait, since a load still held would keep isLoading true and this
        // loop would never end. Releasing again after a test has done so changes nothing.
        held->release();
        while (decoders->isLoading())
            std::this_thread::yield();
        RecorderRecognitionTest::TearDown();
    }

    void startBeforeTheLoadEnds()
    {
        recorder->toggle();
        // The older engine answers although no decoder exists yet. Only 1.0 s then passes, short
        // of the deadline, so the start is still waiting for the newer engine.
        pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
        clock.advance(Seconds(1.0));
        EXPECT_TRUE(recorder->busy());
        EXPECT_FALSE(recorder->recording()) << "the start waits for the load";
    }

    void dictateGoForward()
    {
        microphone().playOnSourceThread(chunked(readRaw16kFile(kRecording), 1024));
        microphone().waitForSource();
        recorder->toggle();
        pumpUntil([this] { return !recorder->busy(); });
    }

    std::shared_ptr<HeldLoad> held = std::make_shared<HeldLoad>();
};

TEST_F(WarmStartTest, AStartBeforeTheDecoderHasLoadedListensOnThatLoad)
{
    startBeforeTheLoadEnds();
    held->release();
    pumpUntil([this] { return recorder->recording() || !recorder->busy(); });
    ASSERT_TRUE(recorder->recording()) << recorder->state().toStdString();
    dictateGoForward();

    ASSERT_EQ(insertions.size(), 1u);
    EXPECT_EQ(insertions.front().first, QStringLiteral("Go forward ten meters."));
    const auto json = finishedReceipt();
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["speechEngine"], "analyzer");
    EXPECT_EQ(held->loads, 1);
    EXPECT_EQ(decoders->decodersAlive(), 1);
}

TEST_F(WarmStartTest, ALoadPastTheDeadlineLeavesTheStartToTheOlderEngineOnTheSameLoad)
{
    startBeforeTheLoadEnds();
    // 1.0 s went by in the helper, so this makes 1.5 s and the deadline passes with the load still
    // held. Recording therefore begins on the older engine before any decoder exists, and the
    // release comes after.
    clock.advance(Seconds(0.5));
    pumpUntil([this] { return recorder->recording() || !recorder->busy(); });
    ASSERT_TRUE(recorder->recording()) << recorder->state().toStdString();
    held->release();
    dictateGoForward();

    ASSERT_EQ(insertions.size(), 1u);
    EXPECT_EQ(insertions.front().first, QStringLiteral("Go forward ten meters."));
    const auto json = finishedReceipt();
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["speechEngine"], "recognizer");
    EXPECT_EQ((*json)["analyzerUnavailable"], "noAnswer");
    EXPECT_EQ(held->loads, 1) << "the older engine waited for the same load";
    EXPECT_EQ(decoders->decodersAlive(), 1);
}

} // namespace
} // namespace cantomelle::test
