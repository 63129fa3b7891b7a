#include "InsertionFixture.h"

#include <algorithm>

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;
using Outcome = InsertionOutcome;

// A desktop where the clipboard's contents are asked of their owner and a write is proven
// only by reading the clipboard back, as on a Wayland compositor.
class ClipboardReadBackTest : public InsertionFixture {
protected:
    ClipboardReadBackTest()
    {
        clipboard.needsFetch = true;
        clipboard.copyItemsFromOtherApp({ { { QStringLiteral("text/plain"), QByteArray("the person's") },
            { QStringLiteral("text/html"), QByteArray("<b>the person's</b>") } } });
        clipboardRestore.setCurrentCapture(dictation);
        // The destination pastes what the others see on the clipboard.
        keyboard.onPost = [this](PasteKeys) {
            const AccessibilityRead selection = field->attribute(A::selectedTextRange);
            const std::optional<QString> seen = test::waitFor(clipboard.pastedText(Seconds(0.5), {}));
            field->replaceText(*selection.as<AccessibilityRange>(), seen.value_or(QString()));
        };
    }

    Outcome insert(const QString& text)
    {
        auto captured = test::waitFor(capture.captureInsertionTarget(dictation, true, {}));
        EXPECT_TRUE(captured);
        if (!captured)
            return Outcome::notAttempted;
        std::optional<InsertionResult> result;
        auto task = awaitInto(insertion.insertTextIntoTarget(text, *captured, {}), result);
        for (int i = 0; i < 400 && !result; ++i)
            clock.advance(Seconds(0.025));
        EXPECT_TRUE(result);
        return result ? result->outcome : Outcome::notAttempted;
    }

    // Every type of every item with its bytes, or "-" where it has none, as a paste would get them.
    std::vector<std::pair<QString, QByteArray>> contents()
    {
        test::waitFor(clipboard.fetchContents(Seconds(0.5), {}));
        std::vector<std::pair<QString, QByteArray>> all;
        for (const ClipboardItemEntries& item : clipboard.items()) {
            for (const ClipboardEntry& entry : item)
                all.emplace_back(entry.type, entry.data.value_or(QByteArray("-")));
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    const std::vector<std::pair<QString, QByteArray>> personsClipboard { { QStringLiteral("text/html"),
                                                                             QByteArray("<b>the person's</b>") },
        { QStringLiteral("text/plain"), QByteArray("the person's") } };

    QUuid dictation = QUuid::createUuid();
};

TEST_F(ClipboardReadBackTest, TheContentsAreFetchedBeforeTheyAreSavedAndComeBackWhole)
{
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::confirmed);
    EXPECT_EQ(field->text(), QStringLiteral("Hello world"));
    EXPECT_GE(clipboard.fetches, 1);
    EXPECT_EQ(contents(), personsClipboard);
    EXPECT_FALSE(clipboardRestore.available());
}

struct ReadBackCase {
    const char* name;
    // Writes reach nobody: the others still see the person's clipboard.
    bool othersSeeNoWrites;
    // Or the read-back answers this (nothing: the owner did not answer in time).
    std::optional<const char*> answer;
};

class ReadBackMismatchTest : public ClipboardReadBackTest, public ::testing::WithParamInterface<ReadBackCase> { };

TEST_P(ReadBackMismatchTest, NothingIsPastedAndThePersonsClipboardStays)
{
    const ReadBackCase& c = GetParam();
    clipboard.othersSeeNoWrites = c.othersSeeNoWrites;
    if (!c.othersSeeNoWrites)
        clipboard.readBack = [answer = c.answer]() -> std::optional<QString> {
            return answer ? std::optional<QString>(QString::fromUtf8(*answer)) : std::nullopt;
        };
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::notAttempted);
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_EQ(field->text(), QStringLiteral("Hello "));
    EXPECT_TRUE(recorded(Event::clipboardWriteFailed));
    EXPECT_FALSE(recorded(Event::pastePosted));
    EXPECT_EQ(contents(), personsClipboard) << "the saved contents went back";
    EXPECT_FALSE(clipboardRestore.available()) << "nothing is left to offer";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadBackMismatchTest,
    ::testing::Values(ReadBackCase { "TheDesktopKeptThePreviousSelection", true, std::nullopt },
        ReadBackCase { "AnotherTextIsOffered", false, "world, almost" },
        ReadBackCase { "TheOwnerDidNotAnswer", false, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

struct WritesFirstCase {
    const char* name;
    std::function<void(FakeElement&)> field;
    // The keys of the paste that follows a field that took nothing; none when it took the text.
    std::optional<PasteKeys> pasted;
};

// Where the field's accessibility comes first, the paste serves only what it cannot reach.
class WritesFirstTest : public ClipboardReadBackTest, public ::testing::WithParamInterface<WritesFirstCase> {
protected:
    WritesFirstTest() { platform.writesFirst = true; }
};

TEST_P(WritesFirstTest, TheFieldTakesTheTextOrItIsPastedAndThePersonsClipboardStays)
{
    const WritesFirstCase& c = GetParam();
    c.field(*field);
    const qint64 count = clipboard.changeCount();
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::confirmed);
    EXPECT_EQ(field->text(), QStringLiteral("Hello world"));
    EXPECT_EQ(keyboard.posted, c.pasted ? std::vector { *c.pasted } : std::vector<PasteKeys>());
    if (!c.pasted) {
        EXPECT_EQ(clipboard.changeCount(), count) << "the clipboard was not touched";
    }
    EXPECT_EQ(contents(), personsClipboard);
}

INSTANTIATE_TEST_SUITE_P(Fields, WritesFirstTest,
    ::testing::Values(WritesFirstCase { "EditableText", [](FakeElement&) {}, std::nullopt },
        // A browser's web field.
        WritesFirstCase {
            "NoEditableText", [](FakeElement& f) { f.settable(A::selectedText, false); }, PasteKeys::standard },
        // Answers the write as done and keeps its text.
        WritesFirstCase {
            "WriteIgnored", [](FakeElement& f) { f.ignoresSelectedTextWrites = true; }, PasteKeys::standard },
        WritesFirstCase {
            "Terminal", [](FakeElement& f) { f.set(A::subrole, QStringLiteral("AXTerminal")); }, PasteKeys::terminal }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle::test
