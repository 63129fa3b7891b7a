// Terminals that show the desktop no accessibility at all get the text by their own paste
// keys, unconfirmed; nothing else that lacks a focused field is pasted into.
#include "InsertionFixture.h"

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;
using Outcome = InsertionOutcome;

constexpr qint64 kTerminalPid = 400;

// The members are public because the arrange functions of NoPasteCase are plain lambdas outside
// the class and call terminalInFront on the fixture they are given.
class TerminalWindowInsertionTest : public InsertionFixture {
public:
    // The clipboard starts with a known text, so a test can tell an untouched clipboard from a
    // written one. The dictation is registered as the current capture here, under the same id that
    // captureNow passes on. The style rule is tied to a bundle ID, which terminalInFront leaves
    // empty unless a test passes one.
    TerminalWindowInsertionTest()
    {
        clipboard.copyFromOtherApp(QStringLiteral("the user's clipboard"));
        clipboardRestore.setCurrentCapture(dictation);
        styleRules.entries.push_back(
            { StyleRule { QStringLiteral("Terminal"), CleanupStyle::unchanged, std::nullopt, true },
                { QStringLiteral("com.apple.Terminal") }, {} });
    }

    // A window of `windowClass` in front; `onTheBus` false: its process shows no accessibility.
    void terminalInFront(const QString& windowClass, bool onTheBus, std::optional<QString> bundleID = std::nullopt)
    {
        RunningApplication application { kTerminalPid, std::move(bundleID), false, 700000000.0, windowClass };
        // The same record goes in as the frontmost application and under its process id, so a
        // lookup by either way finds the same window class and launch time.
        workspace.frontmost = application;
        workspace.running[kTerminalPid] = application;
        if (!onTheBus)
            accessibility.withoutAccessibility.insert(kTerminalPid);
    }

    // Returns nothing when the capture is refused. The callback adds to `blocked`, so a test can
    // tell a refusal that is reported to the caller from a silent one.
    std::optional<Target> captureNow()
    {
        return test::waitFor(capture.captureInsertionTarget(dictation, true, [this] { ++blocked; }));
    }

    // Drives the insertion by the manual clock: up to 400 steps of 0.025 s, so 10 s of clock time
    // at most, and an empty result if it has not ended by then. `result` is declared before
    // `task`, so it outlives the task that writes into it. The joining space is asked for here,
    // which gives the check of `typed` its meaning.
    std::optional<InsertionResult> insert(const QString& text, const Target& target)
    {
        std::optional<InsertionResult> result;
        auto task = awaitInto(insertion.insertTextIntoTarget(text, target, {}, JoiningSpace::whenJoined), result);
        for (int i = 0; i < 400 && !result; ++i)
            clock.advance(Seconds(0.025));
        return result;
    }

    QUuid dictation = QUuid::createUuid();
    int blocked = 0;
};

// One row for each terminal: the window class it shows, the keys it must be sent and whether the
// primary selection must be filled as well.
struct TerminalCase {
    const char* windowClass;
    PasteKeys keys;
    // The keys paste the primary selection, so the text goes there too.
    bool selection;
};

void PrintTo(const TerminalCase& c, std::ostream* os)
{
    *os << c.windowClass;
}

class TerminalPasteKeysTest : public TerminalWindowInsertionTest,
                              public ::testing::WithParamInterface<TerminalCase> { };

// Follows one window class from capture to paste. With no element to read, the target carries
// paste keys chosen for the window class, and the insertion posts them without being able to check
// the text afterwards.
TEST_P(TerminalPasteKeysTest, ATerminalWithoutAccessibilityGetsItsPasteKeysUnconfirmedWithTheTextKept)
{
    terminalInFront(QString::fromLatin1(GetParam().windowClass), false);
    const std::optional<Target> target = captureNow();
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->element);
    EXPECT_EQ(target->windowPasteKeys, GetParam().keys);
    EXPECT_EQ(events(), std::vector<Event> { Event::captured });
    // Drops the capture's event, so the events looked for below come from the insertion.
    receipt.clear();

    const std::optional<InsertionResult> result = insert(QStringLiteral("git status"), *target);
    ASSERT_TRUE(result);
    // Unconfirmed is the best outcome here: the keys were posted, but there is no field whose text
    // could be read back.
    EXPECT_EQ(result->outcome, Outcome::unconfirmed);
    EXPECT_EQ(result->typed, QStringLiteral("git status")) << "no joining space on a command line";
    EXPECT_EQ(keyboard.posted, std::vector<PasteKeys> { GetParam().keys });
    // The text stays where the user can paste it again, and the user's clipboard is kept.
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("git status"));
    // For the terminals with PasteKeys::terminal the selection must stay unset, not merely differ
    // from the text: kitty expects nullopt, XTerm expects "git status".
    EXPECT_EQ(clipboard.selection,
        GetParam().selection ? std::optional<QString>(QStringLiteral("git status")) : std::nullopt);
    EXPECT_TRUE(clipboardRestore.available());
    EXPECT_TRUE(recorded(Event::pastePosted));
    EXPECT_TRUE(recorded(Event::unverifiedInsertion));
    EXPECT_EQ(blocked, 0);
}

// The window class becomes part of the test's name, and GoogleTest takes just letters, digits and
// underscores there, each name once. A class with a dot or hyphen would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPasteKeysTest,
    ::testing::Values(TerminalCase { "XTerm", PasteKeys::selection, true },
        TerminalCase { "URxvt", PasteKeys::selection, true }, TerminalCase { "kitty", PasteKeys::terminal, false },
        TerminalCase { "Alacritty", PasteKeys::terminal, false }, TerminalCase { "foot", PasteKeys::terminal, false }),
    [](const ::testing::TestParamInfo<TerminalCase>& row) { return std::string(row.param.windowClass); });

// The window has no element to look at, so the cleanup context has to come from the application:
// its bundle ID matches the entry set up in the constructor, and that rule's name, "Terminal",
// ends up in the context.
TEST_F(TerminalWindowInsertionTest, ATerminalsCommandLineTakesItsApplicationsRule)
{
    terminalInFront(QStringLiteral("XTerm"), false, QStringLiteral("com.apple.Terminal"));
    const std::optional<Target> target = captureNow();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->cleanupContext, CleanupContext::app(QStringLiteral("Terminal"), false));
}

// One refused situation: `arrange` builds it on the fixture, `event` is the single event the
// capture must leave, and `blocks` tells whether the blocked callback must run.
struct NoPasteCase {
    const char* name;
    std::function<void(TerminalWindowInsertionTest&)> arrange;
    Event event;
    bool blocks;
};

void PrintTo(const NoPasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalWindowRefusalTest : public TerminalWindowInsertionTest,
                                  public ::testing::WithParamInterface<NoPasteCase> { };

TEST_P(TerminalWindowRefusalTest, NothingIsCapturedAndNothingPasted)
{
    GetParam().arrange(*this);
    EXPECT_FALSE(captureNow());
    // The whole list is compared, so a captured event next to the refusal would fail the test too.
    EXPECT_EQ(events(), std::vector<Event> { GetParam().event });
    EXPECT_EQ(blocked, GetParam().blocks ? 1 : 0);
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("the user's clipboard"));
}

// The descriptions contain spaces, which a GoogleTest name cannot hold, so the tests are named by
// index, as in "case0", and PrintTo shows the description.
INSTANTIATE_TEST_SUITE_P(Cases, TerminalWindowRefusalTest,
    ::testing::Values(NoPasteCase { "an accessible terminal window without a focused field",
                          [](TerminalWindowInsertionTest& t) { t.terminalInFront(QStringLiteral("kitty"), true); },
                          Event::targetFocus, false },
        NoPasteCase { "a password field in an accessible terminal window",
            [](TerminalWindowInsertionTest& t) {
                // The window class is one that would get paste keys, but the process shows
                // accessibility, so the focused secure field decides and the capture is refused.
                t.terminalInFront(QStringLiteral("XTerm"), true);
                auto password = FakeElement::textField(QString());
                password->set(A::subrole, QStringLiteral("AXSecureTextField"));
                t.accessibility.focus(kTerminalPid, password);
            },
            Event::targetSecure, true },
        NoPasteCase { "an application without accessibility that is no known terminal",
            [](TerminalWindowInsertionTest& t) { t.terminalInFront(QStringLiteral("Chromium"), false); },
            Event::targetFocus, false },
        NoPasteCase { "a terminal without accessibility while secure input is on",
            [](TerminalWindowInsertionTest& t) {
                // The same window is captured in the paste keys test above; the secure input flag
                // alone turns it into a refusal.
                t.terminalInFront(QStringLiteral("XTerm"), false);
                t.secureInput.enabled = true;
            },
            Event::targetSecure, true }),
    [](const ::testing::TestParamInfo<NoPasteCase>& row) { return "case" + std::to_string(row.index); });

// The target is captured while the terminal is in front, and the editor comes forward before the
// insertion starts. Keys posted then would reach the editor, so the insertion must end before it
// touches the keyboard or the clipboard, and the editor's field keeps "Hello ".
TEST_F(TerminalWindowInsertionTest, AnotherWindowInFrontBeforeThePasteGetsNothing)
{
    terminalInFront(QStringLiteral("XTerm"), false);
    const std::optional<Target> target = captureNow();
    ASSERT_TRUE(target);
    bringToFront(kEditorPid, QStringLiteral("org.example.Editor"));
    const std::optional<InsertionResult> result = insert(QStringLiteral("ls"), *target);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::notAttempted);
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_EQ(field->text(), QStringLiteral("Hello "));
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("the user's clipboard"));
}

} // namespace
} // namespace cantomelle::test
