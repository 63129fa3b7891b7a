#pragma once

#include "DesktopRecorder.h"

#include "platform/linux/SphinxModel.h"
#include "platform/x11/X11Session.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"
#include "support/platform/AudioSamples.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace cantomelle::test {

// The desktop recorder with the test window in front, and a recorded sentence to say into
// it. Runs inside scripts/x11-session.
class DesktopDictationTest : public ::testing::Test {
protected:
    static inline const QString kRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kRecording))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        desktop = std::make_unique<DesktopRecorder>(
            engines() == DesktopRecorder::Engines::pocketsphinx, engines(), cloudProvider());
        ASSERT_FALSE(desktop->unavailableReason()) << desktop->unavailableReason()->toStdString();
        window = std::make_unique<TextWindowProcess>(textWindowProgram());
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(processEventsUntil([&] {
            const auto front = desktop->services.workspace->frontmostApplication();
            return front && front->processIdentifier == window->pid();
        })) << "the test window is in front";
    }

    void TearDown() override
    {
        // The learner watches the field for a minute after a delivery: end that watch here.
        if (desktop && desktop->recorder) {
            desktop->recorder->cancelCorrectionLearning();
            runUntilIdle();
        }
    }

    virtual DesktopRecorder::Engines engines() const { return DesktopRecorder::Engines::pocketsphinx; }
    virtual std::weak_ptr<CloudEditingProvider> cloudProvider() const { return {}; }

    // Says the recorded sentence into the focused field and waits for its delivery.
    void dictateTheRecording()
    {
        Recorder& recorder = *desktop->recorder;
        recorder.toggle();
        ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }));
        ASSERT_TRUE(recorder.recording()) << recorder.state().toStdString();
        ASSERT_NO_FATAL_FAILURE(sayTheRecording());
        recorder.toggle();
        ASSERT_NO_FATAL_FAILURE(awaitTheEnd());
    }

    // Plays the sentence and lets the decoder hear all of it before Stop: on a busy machine
    // it runs behind the microphone, and the wait after Stop is meant for the last words only.
    void sayTheRecording()
    {
        desktop->microphone().playOnSourceThread(chunked(readRaw16kFile(kRecording), 1024));
        desktop->microphone().waitForSource();
        const Recorder& recorder = *desktop->recorder;
        ASSERT_TRUE(processEventsUntil(
            [&] { return recorder.lastText().contains(QStringLiteral("meters"), Qt::CaseInsensitive); }, 60000))
            << "heard so far: " << recorder.lastText().toStdString();
    }

    // Past the recorder's own limit for the last words, so only the recorder ends the wait.
    void awaitTheEnd()
    {
        const Recorder& recorder = *desktop->recorder;
        ASSERT_TRUE(processEventsUntil([&] { return !recorder.busy(); }, 60000)) << recorder.state().toStdString();
    }

    std::unique_ptr<DesktopRecorder> desktop;
    std::unique_ptr<TextWindowProcess> window;
};

} // namespace cantomelle::test
