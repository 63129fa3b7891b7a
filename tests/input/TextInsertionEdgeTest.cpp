/*
 * Checks two edges of inserting text into a focused field: the focus moving away right after the
 * paste keys, and a terminal field while the clipboard cannot be saved. The fixture puts "A" on
 * the clipboard and registers one dictation, which the capture then uses to get a target for the
 * insertion. Time comes from a manual clock, so an insertion that pauses goes on when a test
 * advances it.
 */
#include "InsertionFixture.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;
using Outcome = InsertionOutcome;

class TextInsertionEdgeTest : public InsertionFixture {
protected:
    TextInsertionEdgeTest()
    {
        clipboard.copyFromOtherApp(QStringLiteral("A"));
        clipboardRestore.setCurrentCapture(dictation);
    }

    Outcome insert(const QString& text)
    {
        const auto target = test::waitFor(capture.captureInsertionTarget(dictation, true, {}));
        EXPECT_TRUE(target);
        std::optional<InsertionResult> result;
        auto task = awaitInto(insertion.insertTextIntoTarget(text, *target, {}), result);
        for (int i = 0; i < 100 && !result; ++i)
            clock.advance(Seconds(0.025));
        // A non-fatal check, since GoogleTest's ASSERT macros need a function returning void; a
        // missing result then counts as notAttempted.
        EXPECT_TRUE(result);
        return result ? result->outcome : Outcome::notAttempted;
    }

    QUuid dictation = QUuid::createUuid();
};

TEST_F(TextInsertionEdgeTest, FocusLostAfterThePasteFailsVerificationAtOnceAndKeepsTheClipboard)
{
    // The user clicks elsewhere before the destination shows the text.
    keyboard.onPost = [this](PasteKeys) { focus(FakeElement::textField(QString())); };
    const Seconds start = clock.now();
    std::optional<InsertionResult> result;
    const auto target = test::waitFor(capture.captureInsertionTarget(dictation, true, {}));
    ASSERT_TRUE(target);
    auto task = awaitInto(insertion.insertTextIntoTarget(QStringLiteral("world"), *target, {}), result);
    // The clock is not advanced here, so an insertion that paused between its checks would leave
    // `result` empty.
    runUntilIdle();

    ASSERT_TRUE(result) << "no pause was needed";
    EXPECT_EQ(result->outcome, Outcome::unconfirmed);
    EXPECT_EQ(clock.now(), start);
    EXPECT_FALSE(recorded(Event::unverifiedInsertion)) << "the checks stopped without running out";
    EXPECT_TRUE(clipboardRestore.available()) << "the user's clipboard is kept for a restore";
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("world"));
}

TEST_F(TextInsertionEdgeTest, TheDirectWriteIsNeverMadeIntoATerminal)
{
    // The concealed item makes the snapshot fail, which rules out the paste and leaves the direct
    // write as the other way in. The terminal subrole rules that out as well, so the field keeps
    // "Hello " and no insertion event is recorded.
    clipboard.copyItemsFromOtherApp({ { { Clipboard::concealedType, QByteArray("secret") } } });
    field->set(A::subrole, QStringLiteral("AXTerminal"));
    EXPECT_EQ(insert(QStringLiteral("rm -rf build")), Outcome::notAttempted);
    EXPECT_EQ(field->text(), QStringLiteral("Hello "));
    EXPECT_TRUE(recorded(Event::clipboardSnapshotFailed));
    EXPECT_FALSE(recorded(Event::insertion)) << "no write was made";
    EXPECT_TRUE(keyboard.posted.empty());
}

} // namespace
} // namespace cantomelle::test
