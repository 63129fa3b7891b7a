/*
 * Checks the space put between a dictation and the word before the caret, first in the plain text
 * function and then through a whole insertion. The table cases compare the field's text before and
 * after. The insertion cases capture a target, let a fake keyboard paste into the field, and look
 * at the outcome, the text reported as typed and the field itself.
 */
#include "InsertionFixture.h"

#include "input/insertion/JoiningSpace.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;
using Outcome = InsertionOutcome;

struct JoinCase {
    const char16_t* before; // the field's text up to the caret
    const char16_t* inserted;
    const char16_t* field; // the field's text afterwards
};

// GoogleTest finds this overload by argument type and uses it to describe a case; otherwise it
// would print the struct's raw bytes.
void PrintTo(const JoinCase& c, std::ostream* out)
{
    *out << QString::fromUtf16(c.before).toStdString() << " + " << QString::fromUtf16(c.inserted).toStdString();
}

class JoiningSpaceTest : public ::testing::TestWithParam<JoinCase> { };

TEST_P(JoiningSpaceTest, ADictationNeverRunsIntoTheWordBeforeTheCaret)
{
    const QString before = QString::fromUtf16(GetParam().before);
    const QString inserted = QString::fromUtf16(GetParam().inserted);
    // A zero-length range is a caret, here at the very end of the text. The function returns only
    // what is to be inserted, so the comparison puts the earlier text in front.
    const AccessibilityRange caret { before.size(), 0 };
    EXPECT_EQ(before + textJoinedToField(before, caret, inserted), QString::fromUtf16(GetParam().field));
}

// A space is added when a dictation that starts with a letter or digit follows a letter, a digit,
// or closing punctuation such as a full stop, bracket or quote. The digit 𝟘 takes two UTF-16
// units, so a check of the last unit alone would see half a character and miss it.
INSTANTIATE_TEST_SUITE_P(Joined, JoiningSpaceTest,
    ::testing::Values(JoinCase { u"get back to you", u"hi sarah thanks", u"get back to you hi sarah thanks" },
        JoinCase { u"Talk soon.", u"Hi Sarah", u"Talk soon. Hi Sarah" },
        JoinCase { u"Room 12", u"3 chairs", u"Room 12 3 chairs" }, JoinCase { u"Really?", u"Yes", u"Really? Yes" },
        JoinCase { u"(see below)", u"thanks", u"(see below) thanks" },
        JoinCase { u"He said “yes”", u"then left", u"He said “yes” then left" },
        JoinCase { u"the ‘draft’", u"is done", u"the ‘draft’ is done" }, JoinCase { u"Café", u"Élan", u"Café Élan" },
        JoinCase { u"count 𝟘", u"more", u"count 𝟘 more" }, JoinCase { u"list: a, b,", u"c", u"list: a, b, c" }));

// Nothing is added at the start of the field, after white space, after an opening bracket, slash
// or @, or when the dictation itself starts with a space or punctuation. The emoji is a surrogate
// pair like 𝟘 above but no digit, so a pair as such must not count as the end of a word. An empty
// dictation stays empty instead of becoming a lone space.
INSTANTIATE_TEST_SUITE_P(LeftAsDictated, JoiningSpaceTest,
    ::testing::Values(JoinCase { u"", u"Hello", u"Hello" },
        JoinCase { u"Dear Sam,\n", u"thanks", u"Dear Sam,\nthanks" }, JoinCase { u"Hello ", u"world", u"Hello world" },
        JoinCase { u"Hello\t", u"world", u"Hello\tworld" }, JoinCase { u"Done.", u" Next", u"Done. Next" },
        JoinCase { u"Done.", u", and more", u"Done., and more" }, JoinCase { u"Done", u"-ish", u"Done-ish" },
        JoinCase { u"see (", u"below", u"see (below" }, JoinCase { u"path/", u"to", u"path/to" },
        JoinCase { u"@", u"sam", u"@sam" }, JoinCase { u"Smile 😀", u"ok", u"Smile 😀ok" },
        JoinCase { u"word", u"", u"word" }));

TEST(JoiningSpace, ASelectionOrACaretOutsideTheTextIsLeftAlone)
{
    // The range selects "bar", so this is a replacement, and no space is added although a letter
    // stands before it.
    EXPECT_EQ(textJoinedToField(QStringLiteral("foobar"), { 3, 3 }, QStringLiteral("baz")), QStringLiteral("baz"));
    // Position 4 is past the end of a three-character text, so there is no character before the
    // caret to judge by.
    EXPECT_EQ(textJoinedToField(QStringLiteral("foo"), { 4, 0 }, QStringLiteral("bar")), QStringLiteral("bar"));
    EXPECT_EQ(textJoinedToField(QStringLiteral("foo bar"), { 3, 0 }, QStringLiteral("d")), QStringLiteral(" d"))
        << "only the character before the caret counts";
}

// The space goes in with the paste and verification expects it; terminals get none.
class JoiningInsertionTest : public InsertionFixture {
protected:
    JoiningInsertionTest()
    {
        clipboard.copyFromOtherApp(QStringLiteral("A"));
        clipboardRestore.setCurrentCapture(dictation);
        // Plays the receiving application: on the posted keys it replaces the selection with
        // whatever the clipboard holds at that moment. The selected range is dereferenced
        // unchecked, so each test has to set it first.
        keyboard.onPost = [this](PasteKeys) {
            const AccessibilityRead selection = field->attribute(A::selectedTextRange);
            field->replaceText(*selection.as<AccessibilityRange>(), clipboard.plainText());
        };
    }

    // How the insertion went, and what it typed.
    InsertionResult insert(const QString& text, JoiningSpace spacing)
    {
        const auto target = test::waitFor(capture.captureInsertionTarget(dictation, true, {}));
        EXPECT_TRUE(target);
        std::optional<InsertionResult> result;
        auto task = awaitInto(insertion.insertTextIntoTarget(text, *target, {}, spacing), result);
        // At most 100 steps of 25 ms, or 2.5 s of fake time. An insertion that never finishes then
        // yields a default result instead of hanging the test.
        for (int i = 0; i < 100 && !result; ++i)
            clock.advance(Seconds(0.025));
        return result.value_or(InsertionResult {});
    }

    QUuid dictation = QUuid::createUuid();
};

TEST_F(JoiningInsertionTest, ASecondDictationIsPastedWithASpaceAndConfirmed)
{
    // The text is 15 characters long, so the caret stands right after "you".
    field->set(A::value, QStringLiteral("get back to you")).set(A::selectedTextRange, AccessibilityRange { 15, 0 });
    const InsertionResult inserted = insert(QStringLiteral("hi sarah"), JoiningSpace::whenJoined);
    EXPECT_EQ(inserted.outcome, Outcome::confirmed);
    EXPECT_EQ(inserted.typed, QStringLiteral(" hi sarah")) << "what went in, space included";
    EXPECT_EQ(field->text(), QStringLiteral("get back to you hi sarah"));
}

TEST_F(JoiningInsertionTest, NeverAndTerminalsPasteTheTextAsDictated)
{
    field->set(A::value, QStringLiteral("cd")).set(A::selectedTextRange, AccessibilityRange { 2, 0 });
    const InsertionResult never = insert(QStringLiteral("src"), JoiningSpace::never);
    EXPECT_EQ(never.outcome, Outcome::confirmed);
    EXPECT_EQ(never.typed, QStringLiteral("src"));
    EXPECT_EQ(field->text(), QStringLiteral("cdsrc"));

    // insert() captures with this member, so the second dictation needs its new id set here and
    // made the current capture before it starts.
    dictation = QUuid::createUuid();
    clipboardRestore.setCurrentCapture(dictation);
    // The spacing asked for below is whenJoined, so the subrole alone keeps the space out.
    field->set(A::subrole, QStringLiteral("AXTerminal"));
    field->set(A::value, QStringLiteral("ls")).set(A::selectedTextRange, AccessibilityRange { 2, 0 });
    const InsertionResult terminal = insert(QStringLiteral("tmp"), JoiningSpace::whenJoined);
    EXPECT_EQ(terminal.outcome, Outcome::confirmed);
    EXPECT_EQ(terminal.typed, QStringLiteral("tmp"));
    EXPECT_EQ(field->text(), QStringLiteral("lstmp"));
}

TEST_F(JoiningInsertionTest, TheDirectWriteSetsTheSpacedText)
{
    // With a concealed item on the clipboard the text is written straight into the field and no
    // keys are posted, so the space has to be added on this path as well.
    clipboard.copyItemsFromOtherApp({ { { Clipboard::concealedType, QByteArray("secret") } } });
    field->set(A::value, QStringLiteral("Thanks.")).set(A::selectedTextRange, AccessibilityRange { 7, 0 });
    const InsertionResult written = insert(QStringLiteral("Bye"), JoiningSpace::whenJoined);
    EXPECT_EQ(written.outcome, Outcome::confirmed);
    EXPECT_EQ(written.typed, QStringLiteral(" Bye"));
    EXPECT_EQ(field->text(), QStringLiteral("Thanks. Bye"));
    EXPECT_TRUE(keyboard.posted.empty());
}

} // namespace
} // namespace cantomelle::test
