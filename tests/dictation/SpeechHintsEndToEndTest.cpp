// A dictionary word on the real desktop layers: a sentence flite reads, said through the fake
// microphone into pocketsphinx with the dictionary's hints prepared, is typed into the test
// window with the dictionary's spelling. Runs inside scripts/x11-session.
#include "DesktopDictationFixture.h"
#include "SpokenClip.h"

#include "platform/linux/WarmSphinxDecoder.h"
#include "store/LibraryStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using SpeechHintsEndToEndTest = DesktopDictationTest;

TEST_F(SpeechHintsEndToEndTest, AWordAddedToTheDictionaryIsTypedWithItsSpelling)
{
    QTemporaryDir folder;
    const auto clip = spokenClip(
        QStringLiteral("we moved the cluster to kubernetes yesterday"), QStringLiteral("rms"), folder.path());
    if (!clip)
        CANTOMELLE_SKIP_WHEN_MISSING("flite is not installed");
    LibraryData library = desktop->store->data();
    library.words.push_back({ QUuid::createUuid(), QStringLiteral("kubernetes"), QStringLiteral("Kubernetes") });
    desktop->store->setData(library);
    Recorder& recorder = *desktop->recorder;
    desktop->decoders->setHints(recorder.recognitionHints(100));
    ASSERT_TRUE(processEventsUntil([&] { return !desktop->decoders->isLoading(); }, 60000));

    ASSERT_TRUE(window->command("set Heard: ", "set"));
    recorder.toggle();
    ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }));
    ASSERT_TRUE(recorder.recording()) << recorder.state().toStdString();
    desktop->microphone().playOnSourceThread(chunked(*clip, 1024));
    desktop->microphone().waitForSource();
    ASSERT_TRUE(processEventsUntil(
        [&] { return recorder.lastText().contains(QStringLiteral("yesterday"), Qt::CaseInsensitive); }, 60000))
        << "heard so far: " << recorder.lastText().toStdString();
    recorder.toggle();
    ASSERT_NO_FATAL_FAILURE(awaitTheEnd());

    const auto field = test::waitFor(desktop->capture->currentFocusedField());
    ASSERT_TRUE(field);
    const QString typed = test::waitFor(desktop->capture->fieldText(field->element)).value_or(QString());
    EXPECT_TRUE(typed.contains(QStringLiteral("Kubernetes"))) << typed.toStdString();
}

} // namespace
} // namespace cantomelle::test
