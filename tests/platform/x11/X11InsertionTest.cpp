/*
 * Exercises the path from finding the focused field to writing dictated text into it, against a
 * real test window that is steered by text commands. A test usually sets the field's content,
 * captures a target that remembers process, value and selection, then inserts and reads the field
 * back. Around this stand the refusals: password fields, read-only fields and fields changed since
 * the capture. Calls on accessibility elements go through onAccessibilityThread. The last fixture
 * swaps in a manual clock to test the capture's timeout without waiting for it.
 */
#include "LinuxDesktopFixture.h"
#include "input/insertion/FocusedFieldText.h"
#include "runtime/MainThread.h"
#include "support/ManualClock.h"

#include <QClipboard>
#include <QGuiApplication>

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;

TEST_F(LinuxDesktopFixture, FrontmostApplicationIsTheFocusedWindowsProcess)
{
    const auto front = workspace->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processIdentifier, window->pid());
    EXPECT_TRUE(front->bundleIdentifier) << "WM_CLASS stands in without an alias";
    EXPECT_TRUE(front->launchDate);
    EXPECT_FALSE(front->terminated);
    EXPECT_EQ(onAccessibilityThread([this] { return accessibility->isTrusted(); }), true);
}

TEST_F(LinuxDesktopFixture, CapturesTheLineEditAndPastesIntoIt)
{
    ASSERT_TRUE(window->command("set Hello ", "set"));
    QGuiApplication::clipboard()->setText(QStringLiteral("user clipboard"));
    // The text has to be on the clipboard before the insertion starts, since the end of the test
    // expects exactly this text to come back.
    ASSERT_TRUE(processEventsUntil([] { return QGuiApplication::clipboard()->text() == QLatin1String("user clipboard"); }));

    const auto target = captureTarget(QUuid::createUuid());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->pid, window->pid());
    EXPECT_EQ(target->value, QStringLiteral("Hello "));
    // The caret stands after the six UTF-16 units of "Hello ", trailing space included, with
    // nothing selected.
    EXPECT_EQ(target->range, (AccessibilityRange{6, 0}));
    EXPECT_EQ(onAccessibilityThread([&] { return target->element->attribute(A::role).text(); }).value_or(std::nullopt), QStringLiteral("AXTextField"));

    // Holds a surrogate pair and a combining accent. QString compares code units, so splitting the
    // pair or composing the accent on the way would fail the check.
    const QString dictated = QStringLiteral("wörld 😀 e\u0301!");
    EXPECT_EQ(insert(dictated, *target), InsertionOutcome::confirmed);
    EXPECT_EQ(fieldText(*target), QStringLiteral("Hello ") + dictated);
    EXPECT_TRUE(processEventsUntil([] { return QGuiApplication::clipboard()->text() == QLatin1String("user clipboard"); }))
        << "the user's clipboard is back";
    // A confirmed insertion leaves nothing to restore by hand; the xterm test shows the
    // unconfirmed case, where this is true.
    EXPECT_FALSE(clipboardRestore->available());
}

TEST_F(LinuxDesktopFixture, PastesIntoAMultiLineTextEditAtTheCaret)
{
    ASSERT_TRUE(window->command("focus text", "focused text"));
    ASSERT_TRUE(window->command("set first line", "set"));
    const auto target = captureTarget(QUuid::createUuid());
    ASSERT_TRUE(target);
    EXPECT_EQ(onAccessibilityThread([&] { return target->element->attribute(A::role).text(); }).value_or(std::nullopt), QStringLiteral("AXTextArea"));
    EXPECT_EQ(insert(QStringLiteral("\nsecond 😀"), *target), InsertionOutcome::confirmed);
    EXPECT_EQ(fieldText(*target), QStringLiteral("first line\nsecond 😀"));
}

TEST_F(LinuxDesktopFixture, PasswordFieldIsNeverTypedInto)
{
    ASSERT_TRUE(window->command("focus password", "focused password"));
    int blocked = 0;
    std::optional<Target> target;
    // The condition itself makes a capture attempt and is repeated until the blocked callback has
    // run. The wait's own result is dropped because the checks below cover both outcomes.
    processEventsUntil([&] {
        target = test::waitFor(capture->captureInsertionTarget(QUuid::createUuid(), true, [&] { ++blocked; }));
        return blocked > 0;
    });
    EXPECT_FALSE(target);
    EXPECT_GT(blocked, 0);
    EXPECT_FALSE(test::waitFor(capture->currentFocusedField()));
}

TEST_F(LinuxDesktopFixture, DirectWriteReplacesTheSelectionInUtf16Units)
{
    ASSERT_TRUE(window->command("set a😀b", "set"));
    const auto target = captureTarget(QUuid::createUuid());
    ASSERT_TRUE(target);
    // In UTF-16 units a is 1, the emoji 2 and b 1, so the caret is at 4; counted in code points it
    // would be 3.
    EXPECT_EQ(target->range, (AccessibilityRange{4, 0}));
    EXPECT_EQ(onAccessibilityThread([&] { return target->element->isSettable(A::selectedText).settable; }), true);
    // Sets the selected text directly, without insert(). The selection is empty, so replacing it
    // adds the text at the caret.
    EXPECT_EQ(onAccessibilityThread([&] { return target->element->setAttribute(A::selectedText, QStringLiteral("ü😀")); }),
              AccessibilityError::success);
    EXPECT_TRUE(processEventsUntil([&] { return fieldText(*target) == QStringLiteral("a😀bü😀"); }));
}

TEST_F(LinuxDesktopFixture, ALineEditMadeReadOnlyAfterItsCaptureIsNotWrittenTo)
{
    // Qt keeps a read-only field editable, marks it read-only besides, and still takes a
    // write through the accessibility bus.
    ASSERT_TRUE(window->command("set kept", "set"));
    const auto target = captureTarget(QUuid::createUuid());
    ASSERT_TRUE(target);
    // Asked three times of the same captured element, with true, false and true expected, so an
    // answer remembered from the capture would fail.
    const auto settable = [&] { return target->element->isSettable(A::selectedText).settable; };
    EXPECT_EQ(onAccessibilityThread(settable), true);
    ASSERT_TRUE(window->command("readonly on", "readonly"));
    EXPECT_EQ(onAccessibilityThread(settable), false);
    // The outcome is left open here; what counts is that the field's text stays the same.
    insert(QStringLiteral("late"), *target);
    EXPECT_EQ(fieldText(*target), QStringLiteral("kept"));
    ASSERT_TRUE(window->command("readonly off", "readonly"));
    EXPECT_EQ(onAccessibilityThread(settable), true);
}

TEST_F(LinuxDesktopFixture, AChangedFieldIsNotPastedInto)
{
    const auto target = captureTarget(QUuid::createUuid());
    ASSERT_TRUE(target);
    // The field no longer holds the value stored in the target, which is what makes the insertion
    // decline.
    ASSERT_TRUE(window->command("set typed meanwhile", "set"));
    QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
    EXPECT_EQ(insert(QStringLiteral("late"), *target), InsertionOutcome::notAttempted);
    EXPECT_EQ(fieldText(*target), QStringLiteral("typed meanwhile"));
    // The refusal has to come before the clipboard is touched.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
}

// The test window in front, with time on the manual clock once it is up.
class LateWindowTest : public LinuxDesktopFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes up on the regular clock; with manual time installed first,
        // nothing would advance it during the start.
        LinuxDesktopFixture::SetUp();
        clock.reset();
        m_previous = Clock::install(&clock);
    }
    void TearDown() override
    {
        // Puts the earlier clock back before the base teardown, so that it runs on the same clock
        // as the base setup.
        Clock::install(m_previous);
        LinuxDesktopFixture::TearDown();
    }

    // The manual clock is shared, which is why SetUp() resets it before use.
    ManualClock& clock = ManualClock::shared();

private:
    Clock* m_previous = nullptr;
};

TEST_F(LateWindowTest, AWindowThatAnswersTenSecondsLateCostsTheCaptureOneMessagingTimeoutWhileTheLoopTurns)
{
    ASSERT_TRUE(captureTarget(QUuid::createUuid())) << "the window answers at first";
    ASSERT_TRUE(window->command("hang 10000", "armed"));

    // The outer optional says whether the capture has finished, the inner one whether it found a
    // target.
    std::optional<std::optional<Target>> result;
    auto task = awaitInto(capture->captureInsertionTarget(QUuid::createUuid(), true, {}), result);
    // Time may move only once the request is at the window, so that the timeout tested is that of
    // a pending question.
    ASSERT_TRUE(processEventsUntil([&] { return window->takeLine("asked"); })) << "the capture reached the window";
    bool turned = false;
    postToMain([&turned] { turned = true; });
    EXPECT_TRUE(processEventsUntil([&] { return turned; }));
    EXPECT_FALSE(result) << "the main loop turns while the window is asked";

    // Jumps exactly one messaging timeout. The window is a process of its own and goes on hanging
    // in real time, as does processEventsUntil() in measuring its limit.
    clock.advance(TargetCapture::messagingTimeout);
    EXPECT_TRUE(processEventsUntil([&] { return result.has_value(); })) << "given up at the messaging timeout";
    EXPECT_FALSE(result && *result);
    EXPECT_FALSE(window->takeLine("awake")) << "before the window answered";
}

} // namespace
} // namespace cantomelle::test
