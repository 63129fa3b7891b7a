// A whole dictation with the real engines: a recorded sentence played through the fake
// microphone into pocketsphinx, as fast as the engine takes it.
#include "RecorderFixture.h"

#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "support/platform/AudioSamples.h"
#include "support/SkipWhenMissing.h"

#include <QFile>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

const QString kRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

class RecorderRecognitionTest : public RecorderTest {
protected:
    void SetUp() override
    {
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kRecording))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        liveTranscriber = sphinxTranscriberSource(SphinxModel::installed());
        recognizers = sphinxRecognizerFactory(SphinxModel::installed(), SwrAudioConverter::make);
        RecorderTest::SetUp();
    }

    void TearDown() override
    {
        if (recorder)
            RecorderTest::TearDown();
    }
};

TEST_F(RecorderRecognitionTest, ASpokenSentenceEndsInThePreview)
{
    const Recording recording = readRaw16kFile(kRecording);
    recorder->toggle();
    pumpUntil([this] { return !recorder->busy(); });
    ASSERT_TRUE(recorder->recording()) << recorder->state().toStdString();
    const QUuid id = *recorder->captureID();

    microphone().playOnSourceThread(chunked(recording, 1024));
    microphone().waitForSource();
    recorder->toggle();
    pumpUntil([this] { return !recorder->busy(); });

    ASSERT_EQ(insertions.size(), 1u);
    EXPECT_EQ(insertions.front().first, QStringLiteral("go forward ten meters"));
    ASSERT_EQ(store->data().history.size(), 1u);
    EXPECT_EQ(store->data().history.front().id, id);
    const auto json = finishedReceipt();
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["speechEngine"], "analyzer");
    EXPECT_EQ((*json)["recognitionEnd"], "final");
    EXPECT_GT((*json)["capturePerformance"]["audioCallbacks"].get<int>(), 0);
    EXPECT_GT((*json)["capturePerformance"]["recognitionCallbacks"].get<int>(), 0);
}

} // namespace
} // namespace cantomelle::test
