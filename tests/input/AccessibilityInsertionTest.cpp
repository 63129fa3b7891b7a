/*
 * Tests putting dictated text into another application's field through its accessibility
 * attributes, with pasting ruled out. The insert helper captures the target, starts the insertion
 * and moves the manual clock until a result arrives, checking along the way that the clipboard was
 * not touched. The tests change the fake field first and then compare the outcome, the field's
 * text and the recorded events.
 */
#include "InsertionFixture.h"

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;
using Outcome = InsertionOutcome;

// A session whose pasted keys reach no other application: the field's accessibility is the
// only way in, and the person's clipboard stays as it is whatever happens.
class AccessibilityInsertionTest : public InsertionFixture {
protected:
    AccessibilityInsertionTest()
    {
        platform.pastes = [] { return false; };
        clipboard.copyFromOtherApp(QStringLiteral("the person's"));
        clipboardRestore.setCurrentCapture(dictation);
        // A posted paste key fails the test at once, so a fallback to pasting cannot pass
        // unnoticed.
        keyboard.onPost = [](PasteKeys) { ADD_FAILURE() << "keys were posted"; };
    }

    Outcome insert(const QString& text)
    {
        auto captured = test::waitFor(capture.captureInsertionTarget(dictation, true, {}));
        EXPECT_TRUE(captured);
        // The value returned here is also what the cases without a route expect, so the
        // expectation above is what makes a failed capture visible.
        if (!captured)
            return Outcome::notAttempted;
        receipt.clear();
        const qint64 count = clipboard.changeCount();
        std::optional<InsertionResult> result;
        auto task = awaitInto(insertion.insertTextIntoTarget(text, *captured, {}), result);
        // At most 400 steps of 0.025 seconds, 10 seconds on the manual clock. A task that never
        // finishes ends as a failed expectation instead of a hang.
        for (int i = 0; i < 400 && !result; ++i)
            clock.advance(Seconds(0.025));
        EXPECT_TRUE(result);
        EXPECT_EQ(clipboard.changeCount(), count);
        EXPECT_EQ(clipboard.plainText(), QStringLiteral("the person's"));
        EXPECT_FALSE(recorded(Event::clipboardSnapshotFailed));
        return result ? result->outcome : Outcome::notAttempted;
    }

    QUuid dictation = QUuid::createUuid();
};

TEST_F(AccessibilityInsertionTest, WritesAtTheCaretAndConfirmsByReadingTheFieldBack)
{
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::confirmed);
    EXPECT_EQ(field->text(), QStringLiteral("Hello world"));
    EXPECT_TRUE(recorded(Event::insertion));
    EXPECT_TRUE(recorded(Event::verifiedInsertion));
}

// A change that makes the field unusable, and the event that should be recorded last. It is
// applied before insert, so the capture already sees the changed field.
struct NoRouteCase {
    const char* name;
    std::function<void(FakeElement&)> field;
    Event told;
};

class AccessibilityInsertionNoRouteTest : public AccessibilityInsertionTest,
                                          public ::testing::WithParamInterface<NoRouteCase> { };

TEST_P(AccessibilityInsertionNoRouteTest, IsNotAttemptedAndSaysWhy)
{
    GetParam().field(*field);
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::notAttempted);
    EXPECT_EQ(field->text(), QStringLiteral("Hello "));
    EXPECT_EQ(events().back(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Fields, AccessibilityInsertionNoRouteTest,
    ::testing::Values(
        // A browser's web field: no editable text.
        NoRouteCase {
            "NoEditableText", [](FakeElement& f) { f.settable(A::selectedText, false); }, Event::notSettable },
        NoRouteCase {
            "Terminal", [](FakeElement& f) { f.set(A::subrole, QStringLiteral("AXTerminal")); }, Event::notSettable },
        // Answers the write as done and keeps its text.
        NoRouteCase {
            "WriteIgnored", [](FakeElement& f) { f.ignoresSelectedTextWrites = true; }, Event::ignoredInsertion }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessibilityInsertionTest, AFieldThatTookTheWordsDifferentlyIsUnconfirmedNotIgnored)
{
    // The write went in, then the field reformatted it: the words may be there.
    field->beforeRead[A::value] = [this] {
        // The hook runs before a read of the value and acts once the write has made the text 11
        // characters long. The readback then finds "Hello World", neither the old text nor the
        // expected one. After that the condition no longer holds, so later reads change nothing.
        if (field->text() == QStringLiteral("Hello world"))
            field->replaceText({ 0, 11 }, QStringLiteral("Hello World"));
    };
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::unconfirmed);
    EXPECT_FALSE(recorded(Event::ignoredInsertion));
}

} // namespace
} // namespace cantomelle::test
