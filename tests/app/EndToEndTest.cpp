// The program as a person uses it: the shortcut pressed in another application, a sentence
// spoken into the microphone, the shortcut again, both cues heard and the text typed into
// that application and kept in the history. The real program on a private sound server,
// inside scripts/x11-session.
#include "AppProcess.h"
#include "DesktopUser.h"
#include "SpeakersAndMicrophone.h"
#include "SpokenSentence.h"

#include "input/insertion/AccessibilityReads.h"
#include "input/insertion/FocusedFieldText.h"
#include "platform/AccessibilityThread.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/SphinxModel.h"
#include "platform/x11/X11Session.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"

#include <QFile>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

constexpr int kProcessTimeoutMs = 30000;

// The field's text, read through AT-SPI as the program reads it.
std::optional<QString> focusedFieldText(qint64 pid)
{
    AtspiAccessibilityClient accessibility;
    auto read = runOnAccessibilityThread(accessibility, Seconds(5), [&accessibility, pid]() -> std::optional<QString> {
        const ElementRef application = accessibility.applicationElement(pid);
        const ElementRef field
            = application ? elementAttribute(*application, AccessibilityAttribute::focusedElement) : nullptr;
        return field ? readFocusedFieldText(*field) : std::nullopt;
    });
    return test::waitFor(read).value_or(std::nullopt);
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kSpokenRecording))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        audio = SpeakersAndMicrophone::start();
        if (!audio)
            CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
        ASSERT_TRUE(user.isValid());
        ASSERT_TRUE(home.isValid());
        home.setSoundServer(audio->serverAddress());
        home.putOffSetup();
        app = std::make_unique<AppProcess>(home);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitUntilReady()) << app->exitDescription().toStdString() << joined(app->lines());
        // The other application is started after the program, whose window takes the focus when it opens.
        window = std::make_unique<TextWindowProcess>(textWindowProgram());
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(processEventsUntil([&] { return user.frontmostPid() == window->pid(); }, kProcessTimeoutMs))
            << "the test window is in front";
        listener = std::make_unique<SpeakerListener>(*audio);
        ASSERT_TRUE(listener->start()) << "the speakers can be heard";
    }

    std::unique_ptr<SpeakersAndMicrophone> audio;
    DesktopUser user;
    AppHome home;
    std::unique_ptr<AppProcess> app;
    std::unique_ptr<TextWindowProcess> window;
    std::unique_ptr<SpeakerListener> listener;
};

TEST_F(EndToEndTest, TheShortcutDictatesASpokenSentenceIntoTheFrontApplicationAndTheHistory)
{
    ASSERT_TRUE(window->command("set Heard: ", "set"));
    const auto missed = dictateTheSentence(user, *audio, *listener, kProcessTimeoutMs);
    ASSERT_FALSE(missed) << missed->toStdString() << joined(app->lines());

    std::optional<std::vector<CaptureResult>> history;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            history = historyIn(home.libraryFile());
            return history && !history->empty() && history->front().cleanupState != QLatin1String("pending");
        },
        kProcessTimeoutMs))
        << "the dictation is kept in the library file" << joined(app->lines());
    ASSERT_EQ(history->size(), 1u);
    const QString kept = history->front().text.toString();
    EXPECT_TRUE(isTheSpokenSentence(kept)) << kept.toStdString();

    std::optional<QString> field;
    EXPECT_TRUE(processEventsUntil(
        [&] {
            field = focusedFieldText(window->pid());
            return field && field->startsWith(QStringLiteral("Heard: ")) && field->endsWith(kept);
        },
        kProcessTimeoutMs))
        << (field ? field->toStdString() : std::string("the field could not be read"));

    // The delivery's receipt is the last thing it writes: quitting comes after the delivery ended.
    const QString defaultsFile = home.defaultsFile();
    EXPECT_TRUE(processEventsUntil(
        [&] { return UserDefaults(defaultsFile).contains(QStringLiteral("lastDictationDeliveryReceipt")); },
        kProcessTimeoutMs))
        << "the delivery ended" << joined(app->lines());

    app->terminate();
    ASSERT_TRUE(app->waitForExit(kProcessTimeoutMs));
    EXPECT_TRUE(app->exitedCleanly()) << app->exitDescription().toStdString();
    EXPECT_TRUE(app->warnings().isEmpty()) << joined(app->warnings());
}

} // namespace
} // namespace cantomelle::test
