/*
 * Runs the insertion against a fake text field, clipboard and keyboard, from the capture of a
 * target to the final outcome. The fake keyboard's post hook plays the destination: it puts the
 * clipboard's text into the field, which the insertion then reads back to confirm. Tests change
 * one part through hooks or flags, such as held modifiers, another clipboard writer or a lost
 * focus, and check the outcome, the field, the recorded events and what the clipboard holds at the
 * end. A derived fixture sends the paste through the Edit menu instead of the keyboard.
 */
#include "InsertionFixture.h"

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;
using Outcome = InsertionOutcome;

class TextInsertionTest : public InsertionFixture {
protected:
    TextInsertionTest()
    {
        clipboard.copyFromOtherApp(QStringLiteral("A"));
        clipboardRestore.setCurrentCapture(dictation);
        // The destination pastes what the clipboard holds at its caret.
        keyboard.onPost = [this](PasteKeys) { pasteIntoField(); };
    }

    // Replaces the selected range as a real paste would: "Hello " with the caret at {6, 0} and
    // "world" on the clipboard gives "Hello world". It reads `field` when it runs, so a fixture
    // that swaps the field later is served too.
    void pasteIntoField()
    {
        const AccessibilityRead selection = field->attribute(A::selectedTextRange);
        field->replaceText(*selection.as<AccessibilityRange>(), clipboard.plainText());
    }

    // Captures under the current value of `dictation`, so a test that needs a fresh dictation must
    // change that member first. The receipt is cleared to leave the events of the insertion alone.
    Target target()
    {
        auto captured = test::waitFor(capture.captureInsertionTarget(dictation, true, {}));
        EXPECT_TRUE(captured);
        receipt.clear();
        return *captured;
    }

    // Runs the insertion, moving the manual clock until it ends.
    Outcome insert(const QString& text, const Target& t, CancelToken token = {})
    {
        std::optional<InsertionResult> result;
        auto task = awaitInto(insertion.insertTextIntoTarget(text, t, token), result);
        // 400 steps of 0.025 s give 10 s of clock time, well beyond the two seconds that held
        // modifiers are waited for.
        for (int i = 0; i < 400 && !result; ++i)
            clock.advance(Seconds(0.025));
        EXPECT_TRUE(result);
        return result ? result->outcome : Outcome::notAttempted;
    }

    QUuid dictation = QUuid::createUuid();
};

// The plain successful path: after a confirmed paste the user's "A" is back, and so nothing is
// left to restore.
TEST_F(TextInsertionTest, PastesVerifiesAndPutsTheClipboardBack)
{
    const Target t = target();
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::confirmed);
    EXPECT_EQ(field->text(), QStringLiteral("Hello world"));
    EXPECT_EQ(keyboard.posted, std::vector<PasteKeys>{PasteKeys::standard});
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_FALSE(clipboardRestore.available());
    EXPECT_TRUE(recorded(Event::pastePosted));
    EXPECT_TRUE(recorded(Event::verifiedInsertion));
}

TEST_F(TextInsertionTest, TerminalsGetTheirOwnPasteKeys)
{
    field->set(A::subrole, QStringLiteral("AXTerminal"));
    const Target t = target();
    EXPECT_EQ(insert(QStringLiteral("ls"), t), Outcome::confirmed);
    EXPECT_EQ(keyboard.posted, std::vector<PasteKeys>{PasteKeys::terminal});
}

TEST_F(TextInsertionTest, ATerminalLineWrappedOntoAnEmptyRowIsConfirmed)
{
    // The screen keeps its rows: the wrapped line takes the first empty one below it.
    field->set(A::subrole, QStringLiteral("AXTerminal"))
        .set(A::value, QStringLiteral("$ \n\n\n"))
        .set(A::selectedTextRange, AccessibilityRange{2, 0});
    // The typed line uses up one empty row: "$ \n\n\n" becomes "$ ls -l\n\n". The value grows from
    // 5 to 9 characters though 5 were pasted, so a check that expects the old text around the new
    // one, unchanged, would miss it.
    keyboard.onPost = [this](PasteKeys) { field->set(A::value, "$ " + clipboard.plainText() + "\n\n"); };
    EXPECT_EQ(insert(QStringLiteral("ls -l"), target()), Outcome::confirmed);
    EXPECT_TRUE(recorded(Event::verifiedInsertion));
}

TEST_F(TextInsertionTest, WaitsForHeldModifiersAndGivesUpAfterTwoSeconds)
{
    const Target t = target();
    // Each entry answers one read: control is held twice, then Caps Lock alone counts as released,
    // which makes the three reads checked below.
    keyboard.heldFlags = {ModifierFlag::control, ModifierFlag::control, ModifierFlag::capsLock};
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::confirmed) << "Caps Lock is not waited for";
    EXPECT_EQ(keyboard.modifierReads, 3);

    field->set(A::value, QStringLiteral("Hello ")).set(A::selectedTextRange, AccessibilityRange{6, 0});
    // The first dictation has already been delivered and would be refused for that reason, so the
    // second half needs its own id to reach the wait for modifiers.
    const QUuid second = QUuid::createUuid();
    clipboardRestore.setCurrentCapture(second);
    auto again = *test::waitFor(capture.captureInsertionTarget(second, true, {}));
    // Option stays down for the whole wait, so the insertion ends by its time limit.
    keyboard.heldFlags = {ModifierFlag::option};
    receipt.clear();
    const Seconds start = clock.now();
    EXPECT_EQ(insert(QStringLiteral("world"), again), Outcome::notAttempted);
    // The clock moves in steps of 0.025 s, so the end may be seen up to one step late; 0.03 allows
    // for that.
    EXPECT_NEAR((clock.now() - start).count(), 2.0, 0.03);
    EXPECT_TRUE(recorded(Event::modifiersHeld));
    // The one paste counted is that of the first half.
    EXPECT_EQ(keyboard.posted.size(), 1u);
}

TEST_F(TextInsertionTest, AClickIntoAnotherFieldDuringTheWaitStopsIt)
{
    const Target t = target();
    keyboard.heldFlags = {ModifierFlag::shift, ModifierFlag::shift, 0};
    // Moves the focus once the modifiers were read twice, so in the middle of the wait. The third
    // entry, 0, would let the paste go ahead, so it is the check of the focus that stops it.
    field->beforeRead[A::subrole] = [this] {
        if (keyboard.modifierReads > 1)
            focus(FakeElement::textField(QString()));
    };
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::notAttempted);
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
}

// The second target is captured anew and is valid in itself; the refusal comes from the
// dictation's id, which has already been used for a paste.
TEST_F(TextInsertionTest, ASecondDeliveryOfTheSameDictationIsRefused)
{
    const Target t = target();
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::confirmed);
    const Target again = target();
    EXPECT_EQ(insert(QStringLiteral("world"), again), Outcome::notAttempted);
    EXPECT_TRUE(recorded(Event::pasteLeaseUnavailable));
}

TEST_F(TextInsertionTest, ConcealedClipboardIsLeftAloneAndTheTextIsSetDirectly)
{
    clipboard.copyItemsFromOtherApp({{{QStringLiteral("text/plain"), QByteArray("hunter2")},
                                      {Clipboard::concealedType, QByteArray("secret")}}});
    // The count would move even if the clipboard were written and put back, so an equal count
    // shows that it was not written at all.
    const qint64 count = clipboard.changeCount();
    const Target t = target();
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::confirmed);
    EXPECT_EQ(field->text(), QStringLiteral("Hello world"));
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_EQ(clipboard.changeCount(), count);
    EXPECT_TRUE(recorded(Event::clipboardSnapshotFailed));
    EXPECT_TRUE(recorded(Event::insertion));
}

TEST_F(TextInsertionTest, DirectWriteErrorIsUnconfirmedAndUnsettableIsNotAttempted)
{
    clipboard.copyItemsFromOtherApp({{{Clipboard::concealedType, QByteArray("secret")}}});
    // After an error from the write itself nobody can tell whether the text arrived, so the
    // outcome is unconfirmed. With an unsettable attribute, further down, no write is made and
    // notAttempted is certain.
    field->selectedTextWriteResult = AccessibilityError::cannotComplete;
    EXPECT_EQ(insert(QStringLiteral("world"), target()), Outcome::unconfirmed);
    EXPECT_EQ(receipt.back().first, int(Event::insertion));

    const QUuid second = QUuid::createUuid();
    clipboardRestore.setCurrentCapture(second);
    // target() captures with this member, so it has to match the id just given to
    // clipboardRestore.
    dictation = second;
    field->settable(A::selectedText, false);
    EXPECT_EQ(insert(QStringLiteral("world"), target()), Outcome::notAttempted);
}

TEST_F(TextInsertionTest, AnotherWriterBetweenSnapshotAndWriteIsNeverOverwritten)
{
    const Target t = target();
    // Another application copies "B" after the snapshot of "A" was taken. Writing now would lose
    // "B", and putting "A" back would lose it as well, so the insertion gives up and leaves the
    // clipboard.
    keyboard.onPrepare = [this] { clipboard.copyFromOtherApp(QStringLiteral("B")); };
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::notAttempted);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("B"));
    EXPECT_TRUE(recorded(Event::clipboardWriteFailed));
    EXPECT_TRUE(keyboard.posted.empty());
}

// Here the other writer comes later, when the insertion has already cleared the clipboard. "B"
// must still stay: the saved "A" may go back just as long as nobody else has written.
TEST_F(TextInsertionTest, AWriterRightAfterTheClearWinsAndNothingIsPutBack)
{
    const Target t = target();
    clipboard.afterClear = [this] {
        clipboard.afterClear = nullptr;
        clipboard.copyFromOtherApp(QStringLiteral("B"));
    };
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::notAttempted);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("B"));
    EXPECT_TRUE(recorded(Event::clipboardWriteFailed));
}

TEST_F(TextInsertionTest, AFailedWriteGivesTheClipboardBack)
{
    const Target t = target();
    // No other writer is involved this time, so the saved "A" is put back after the failed write.
    clipboard.setTextFails = true;
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::notAttempted);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_TRUE(recorded(Event::clipboardWriteFailed));
}

TEST_F(TextInsertionTest, ReformattingDestinationIsUnconfirmedAndTheClipboardKept)
{
    // The field ends up as "Hello WORLD", which does not match the text sent. The paste may still
    // have worked, so the outcome is unconfirmed and "world" stays on the clipboard, with the
    // user's own content kept for a restore.
    keyboard.onPost = [this](PasteKeys) { field->replaceText({6, 0}, clipboard.plainText().toUpper()); };
    const Target t = target();
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::unconfirmed);
    EXPECT_TRUE(recorded(Event::unverifiedInsertion));
    EXPECT_TRUE(clipboardRestore.available());
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("world"));
}

TEST_F(TextInsertionTest, EmptyEditorReportingALineFeedIsConfirmed)
{
    // An empty editor may report "\n" as its value. The paste turns it into "Dictated" with no
    // line feed after it, and that must still count as the text inserted into an empty field.
    field->set(A::value, QStringLiteral("\n")).set(A::selectedTextRange, AccessibilityRange{0, 0});
    keyboard.onPost = [this](PasteKeys) { field->set(A::value, clipboard.plainText()); };
    EXPECT_EQ(insert(QStringLiteral("Dictated"), target()), Outcome::confirmed);
}

TEST_F(TextInsertionTest, FocusLostAtTheLastCheckRestoresTheClipboardAtOnce)
{
    const Target t = target();
    // The recordBeforePaste step is followed by the last checks; fail them there.
    int ownWrites = 0;
    // Counts the reads of the field's value made while the clipboard already holds "world", and
    // moves the focus on the second one. That is after the clipboard was written and before the
    // keys are posted, so the insertion must both stop and undo its write.
    field->beforeRead[A::value] = [&] {
        if (clipboard.plainText() == QLatin1String("world") && ++ownWrites == 2)
            focus(FakeElement::textField(QString()));
    };
    EXPECT_EQ(insert(QStringLiteral("world"), t), Outcome::notAttempted);
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A")) << "nothing was pasted, so the clipboard is back";
    EXPECT_FALSE(clipboardRestore.available());
}

TEST_F(TextInsertionTest, CancelledInsertionPastesNothing)
{
    const Target t = target();
    CancelToken token;
    // Shift stays down, which keeps the insertion waiting until the token is cancelled. The clock
    // is not advanced, so the end comes from the cancellation and not from the time limit.
    keyboard.heldFlags = {ModifierFlag::shift};
    keyboard.onPost = nullptr;
    std::optional<InsertionResult> result;
    auto task = awaitInto(insertion.insertTextIntoTarget(QStringLiteral("x"), t, token), result);
    token.cancel();
    test::runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::notAttempted);
    EXPECT_TRUE(keyboard.posted.empty());
}

// The editor is in front while another running application, process 300, holds secure input. The
// field is replaced, and a menu bar is built whose Paste item does to the field what the paste
// keys do in the base fixture.
class MenuRouteTest : public TextInsertionTest {
protected:
    MenuRouteTest()
    {
        bringToFront(kEditorPid, QStringLiteral("com.apple.TextEdit"));
        workspace.running[300] = RunningApplication{300, QStringLiteral("org.example.Vault"), false, 1.0};
        secureInput.enabled = true;
        secureInput.holder = 300;
        field = FakeElement::textField(QStringLiteral("Hello "), -1, true);
        field->set(A::identifier, QStringLiteral("First Text View"));
        focus(field);
        pasteItem = FakeElement::make();
        pasteItem->set(A::title, QStringLiteral("Paste"))
            .set(A::menuItemCommandCharacter, QStringLiteral("V"))
            .set(A::menuItemCommandModifiers, qint64(0))
            .set(A::enabled, true);
        pasteItem->actions = QStringList{QStringLiteral("AXPress")};
        pasteItem->onAction = [this](const QString&) { pasteIntoField(); };
        auto menu = FakeElement::make();
        menu->set(A::children, std::vector<ElementRef>{pasteItem});
        auto edit = FakeElement::make();
        edit->set(A::title, QStringLiteral("Edit")).set(A::children, std::vector<ElementRef>{menu});
        auto file = FakeElement::make();
        file->set(A::title, QStringLiteral("File"));
        auto bar = FakeElement::make();
        // The way to the item is bar, "Edit", menu, "Paste"; "File" comes first and has no
        // children, so the search has to pass over it.
        bar->set(A::children, std::vector<ElementRef>{file, edit});
        accessibility.application(kEditorPid)->set(A::menuBar, ElementRef(bar));
    }

    std::shared_ptr<FakeElement> pasteItem;
};

// The full round by the menu: the item is pressed once, no keys are posted, and the clipboard is
// put back as after a confirmed keyboard paste.
TEST_F(MenuRouteTest, PressesEditPasteWhileAnotherApplicationHoldsSecureInput)
{
    EXPECT_EQ(insert(QStringLiteral("world"), target()), Outcome::confirmed);
    EXPECT_EQ(pasteItem->performed, std::vector<QString>{QStringLiteral("AXPress")});
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
}

TEST_F(MenuRouteTest, DisabledPasteItemPastesNothingAndRestoresTheClipboard)
{
    // The item is still there but cannot be pressed. The clipboard must hold "A" again, with no
    // restore left pending.
    pasteItem->set(A::enabled, false);
    EXPECT_EQ(insert(QStringLiteral("world"), target()), Outcome::notAttempted);
    EXPECT_TRUE(pasteItem->performed.empty());
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_FALSE(clipboardRestore.available());
}

TEST_F(MenuRouteTest, AmbiguousOrMissingPasteItemIsUnavailable)
{
    // With other modifiers the item no longer counts as the paste command, although its title and
    // key are unchanged, so the menu offers nothing to press.
    pasteItem->set(A::menuItemCommandModifiers, qint64(1));
    EXPECT_EQ(insert(QStringLiteral("world"), target()), Outcome::notAttempted);
    EXPECT_TRUE(recorded(Event::pasteMenuUnavailable));
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
}

} // namespace
} // namespace cantomelle::test
