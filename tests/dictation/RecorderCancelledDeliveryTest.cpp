/*
 * Runs a dictation through the real target capture and text insertion over a fake desktop, and
 * cancels it at three points: before the paste, during the clipboard hand-over and during
 * verification. The paste and the clipboard are undone or left alone depending on how far the
 * insertion had got, but the recorder must end the same way each time, with a shared check for
 * that. Tests pump until the insertion reaches the wanted point, cancel, then advance the clock so
 * that work which wrongly survived would show.
 */
#include "StopSideFixture.h"

#include "dictation/RecorderStandardClosures.h"
#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "support/FakeStyleRules.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;
using A = AccessibilityAttribute;

const QString kCancelled = QStringLiteral("Cancelled");
constexpr qint64 kEditorPid = 200;

// A dictation delivered into another application's field through the application's own
// insertion, over a fake desktop, and cancelled while that insertion runs.
class RecorderCancelledDeliveryTest : public StopSideTest {
protected:
    void SetUp() override
    {
        StopSideTest::SetUp();
        workspace.frontmost = RunningApplication { kEditorPid, QStringLiteral("org.example.Editor"), false, 0 };
        workspace.running[kEditorPid] = *workspace.frontmost;
        accessibility.focus(kEditorPid, field);
        clipboard.copyFromOtherApp(QStringLiteral("A"));
        // Plays the destination's part: a posted paste replaces the field's selection with
        // whatever the clipboard holds at that moment.
        keyboard.onPost = [this](PasteKeys) {
            const AccessibilityRead selection = field->attribute(A::selectedTextRange);
            field->replaceText(*selection.as<AccessibilityRange>(), clipboard.plainText());
        };
        captureTargetThrough = [this](QUuid captureID, std::function<void()> onSecureField) {
            return capture.captureInsertionTarget(captureID, true, std::move(onSecureField));
        };
        // Replaces the fixture's scripted insertion with the application's standard one, so the
        // cancel token has to travel through the real steps.
        insertThrough = standardRecorderClosures(*defaults, capture, insertion, styleRules, nullptr,
            WritingPreferenceLocation { folder.path(), QStringLiteral("org.cantomelle.test") })
                            .insert;
    }

    // Stops a dictation of `text`; its delivery is then on its way.
    void stopAfterSaying(const QString& text)
    {
        // The words are heard once while recording and again after the toggle with the flag set,
        // which lets the stopped dictation go on to its delivery.
        listen();
        hear(text);
        recorder->toggle();
        hear(text, true);
    }

    // The ending shared by the three tests. One insertion must have begun and its token must be
    // cancelled, which shows that the cancel reached running work. A failed ASSERT leaves this
    // helper but not the calling test.
    void expectCancelledWithoutOutcome()
    {
        EXPECT_EQ(recorder->state(), kCancelled);
        EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::notAttempted) << "no outcome was published";
        EXPECT_FALSE(recorder->busy());
        ASSERT_EQ(insertionTokens.size(), 1u);
        EXPECT_TRUE(insertionTokens.front().isCancelled()) << "the insertion was told";
        ASSERT_TRUE(historyEntry());
        EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("cancelled"));
    }

    // Declaration order matters from here down: platform is built from the fakes, capture from
    // platform and insertion from capture. Members are constructed in this order and destroyed in
    // reverse.
    FakeAccessibilityClient accessibility;
    FakeClipboard clipboard;
    FakeSyntheticKeyboard keyboard;
    FakeStyleRules styleRules;
    InsertionPlatform platform { accessibility, workspace, secureInput, clipboard, keyboard, styleRules, diagnostics };
    TargetCapture capture { platform };
    TextInsertion insertion { capture, clipboardRestore };
    std::shared_ptr<FakeElement> field = FakeElement::textField(QStringLiteral("Notes: "));
};

TEST_F(RecorderCancelledDeliveryTest, CancelledDuringTheModifierWaitPastesNothing)
{
    // A held Control key keeps the insertion waiting before it pastes. The first modifier read,
    // pumped for below, shows that the wait has begun.
    keyboard.heldFlags = { ModifierFlag::control };
    stopAfterSaying(QStringLiteral("hello there"));
    pumpUntil([this] { return keyboard.modifierReads > 0; });
    recorder->cancel(kCancelled);
    keyboard.heldFlags.clear(); // the user lets go right after
    // With the key released, three seconds give a wait that survived the cancel ample time to
    // paste.
    clock.advance(3s);
    runUntilIdle();

    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_EQ(field->text(), QStringLiteral("Notes: "));
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A")) << "the clipboard was never touched";
    EXPECT_FALSE(clipboardRestore.available());
    expectCancelledWithoutOutcome();
}

TEST_F(RecorderCancelledDeliveryTest, CancelledDuringTheHandOverStopsBeforeVerifying)
{
    // A read count is zero or more, so -1 means the hand-over has not happened yet, and the pump
    // below can wait for it to change.
    int readsAtCancel = -1;
    clipboard.duringHandOver = [&] {
        // Counted just before the cancel, so a single later read of the field's value would break
        // the equality below.
        readsAtCancel = field->readCounts[A::value];
        recorder->cancel(kCancelled);
    };
    stopAfterSaying(QStringLiteral("hello there"));
    pumpUntil([&] { return readsAtCancel >= 0; });
    clock.advance(1s);
    runUntilIdle();

    EXPECT_EQ(keyboard.posted.size(), 1u) << "the paste was already posted";
    EXPECT_EQ(field->readCounts[A::value], readsAtCancel) << "nothing was verified";
    EXPECT_TRUE(clipboardRestore.available()) << "the user's clipboard is kept for a restore";
    expectCancelledWithoutOutcome();
}

TEST_F(RecorderCancelledDeliveryTest, CancelledDuringVerificationStopsChecking)
{
    // Nothing writes the text into the field, so the early checks cannot confirm it and
    // verification is still running 0.1 s later.
    keyboard.onPost = nullptr; // the destination takes its time
    stopAfterSaying(QStringLiteral("hello there"));
    pumpUntil([this] { return !keyboard.posted.empty(); });
    clock.advance(0.1s);
    recorder->cancel(kCancelled);
    const int readsAtCancel = field->readCounts[A::value];
    clock.advance(1s);
    runUntilIdle();

    EXPECT_EQ(field->readCounts[A::value], readsAtCancel) << "no check after the cancel";
    EXPECT_TRUE(clipboardRestore.available()) << "the user's clipboard is kept for a restore";
    // The dictated text stays on the clipboard: the old content is offered for a restore, not put
    // back by the cancel.
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("hello there"));
    expectCancelledWithoutOutcome();
}

} // namespace
} // namespace cantomelle::test
