/*
 * Pins down the decisions behind the workspace window as plain functions and values, without
 * opening a window. Most groups feed a rule its inputs and compare the answer, with tables of
 * cases where several inputs combine and with values on both sides of each width limit. The
 * sidebar's entries are checked as a fixed list, and the entrance animation is moved by setting
 * its time, so nothing here waits for a clock.
 */
#include "app/workspace/EdgeNavigationChoice.h"
#include "app/workspace/IdentityEntrance.h"
#include "app/workspace/SidebarRows.h"
#include "app/workspace/WorkspaceRules.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using namespace WorkspaceRules;

TEST(Section, IsLookedUpByItsExactTitle)
{
    EXPECT_EQ(rawValue(Section::dictation), QStringLiteral("Dictation"));
    EXPECT_EQ(fromRawValue<Section>(QStringLiteral("Settings")), Section::settings);
    // The lookup neither folds case nor trims: a lower-case initial or a trailing space gives no
    // section.
    EXPECT_EQ(fromRawValue<Section>(QStringLiteral("settings")), std::nullopt);
    EXPECT_EQ(fromRawValue<Section>(QStringLiteral("Settings ")), std::nullopt);
    EXPECT_EQ(allCases<Section>().size(), 10u);
}

// One state of the recorder on one page, with the answers expected for the strip and for the line,
// which are decided separately and can differ.
struct StripCase {
    const char* name;
    std::optional<Section> section;
    RecorderView recorder;
    bool strip;
    // Of the status line on a wide window with the sidebar unfolded.
    bool line;
};

class StatusStripRule : public ::testing::TestWithParam<StripCase> { };

TEST_P(StatusStripRule, ShowsOnTheDictationPageAndWhileTheRecorderHasSomethingToSay)
{
    const StripCase& c = GetParam();
    EXPECT_EQ(statusStripVisible(c.section, c.recorder), c.strip);
    EXPECT_EQ(statusLineVisible(false, c.recorder), c.line);
    // With true as the first argument the line shows in each case, even at rest.
    EXPECT_TRUE(statusLineVisible(true, c.recorder));
}

// The resting state: fields not named here or in the rows below keep their defaults, so each row
// shows only what sets it apart.
const RecorderView ready { .state = QStringLiteral("Ready") };

// Away from the dictation page the strip shows while recording or busy, with recovery text, or for
// a state other than "Ready", except that a plain insertion does not bring it up. The line differs
// in two ways: it shows for an insertion, and recovery text alone does not bring it up. "Ready "
// with a trailing space counts as another state, since the comparison is exact.
INSTANTIATE_TEST_SUITE_P(Cases, StatusStripRule,
    ::testing::Values(StripCase { "dictationIdle", Section::dictation, ready, true, false },
        StripCase { "usageIdle", Section::usage, ready, false, false },
        StripCase { "noSectionIdle", std::nullopt, ready, false, false },
        StripCase { "usageRecording", Section::usage, { .recording = true, .state = QStringLiteral("Listening…") },
            true, true },
        StripCase { "usageBusy", Section::usage, { .busy = true, .state = QStringLiteral("Ready") }, true, true },
        StripCase { "usageRecovery", Section::usage, { .hasRecoveryText = true, .state = QStringLiteral("Ready") },
            true, false },
        StripCase { "usageCancelled", Section::usage, { .state = QStringLiteral("Cancelled") }, true, true },
        StripCase { "usageInserted", Section::usage, { .state = QStringLiteral("Inserted into the original field.") },
            false, true },
        StripCase { "dictationInserted", Section::dictation,
            { .state = QStringLiteral("Inserted into the original field.") }, true, true },
        StripCase { "usageCopied", Section::usage, { .state = QStringLiteral("Copied to clipboard.") }, true, true },
        StripCase { "readyWithASpace", Section::notes, { .state = QStringLiteral("Ready ") }, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

struct FoldCase {
    const char* name;
    bool collapsed;
    double width;
    bool folded;
    TogglePlace toggle;
};

class FoldRule : public ::testing::TestWithParam<FoldCase> { };

TEST_P(FoldRule, FoldsByChoiceOrBelow900AndPlacesTheToggle)
{
    const FoldCase& c = GetParam();
    EXPECT_EQ(sidebarFolded(c.collapsed, c.width), c.folded);
    EXPECT_EQ(togglePlace(c.collapsed, c.width), c.toggle);
}

// 900 is still wide and 899 is not. Below the limit the sidebar is folded whatever was chosen, so
// a toggle would change nothing and has no place. On a wide window it moves from the header to the
// row list once the sidebar is folded.
INSTANTIATE_TEST_SUITE_P(Cases, FoldRule,
    ::testing::Values(FoldCase { "wideOpen", false, 900, false, TogglePlace::header },
        FoldCase { "wideFolded", true, 1200, true, TogglePlace::rowList },
        FoldCase { "narrowOpen", false, 899, true, TogglePlace::none },
        FoldCase { "narrowFolded", true, 640, true, TogglePlace::none }),
    [](const auto& info) { return std::string(info.param.name); });

// The text names what a click will do, not the present state.
TEST(FoldRule, NamesWhatTheToggleDoes)
{
    EXPECT_EQ(toggleText(true), QStringLiteral("Show the menu"));
    EXPECT_EQ(toggleText(false), QStringLiteral("Hide the menu"));
}

TEST(ShortcutHint, NamesTheDoubleTapOrTheShortcut)
{
    const QString shortcut = QStringLiteral("Ctrl+Alt+D");
    EXPECT_EQ(shortcutHint(QStringLiteral("off"), shortcut), QStringLiteral("Ctrl+Alt+D to dictate"));
    EXPECT_EQ(shortcutHint(QStringLiteral("control"), shortcut), QStringLiteral("Double-tap Control to dictate"));
    EXPECT_EQ(shortcutHint(QStringLiteral("globe"), shortcut), QStringLiteral("Double-tap Globe to dictate"));
    // The key's name is matched exactly, so an unknown spelling falls back to the ordinary
    // shortcut.
    EXPECT_EQ(shortcutHint(QStringLiteral("Globe"), shortcut), QStringLiteral("Ctrl+Alt+D to dictate"));
}

// The third argument tells whether the shortcut can be used and the fourth chooses the wording for
// finishing. With "off" and no usable shortcut, the hint points to the button instead: Dictate to
// start, Finish to end.
TEST(ShortcutHint, SaysHowToFinishAndOffersNoShortcutThatIsNotThere)
{
    const QString shortcut = QStringLiteral("Ctrl+Alt+D");
    EXPECT_EQ(shortcutHint(QStringLiteral("off"), shortcut, true, true), QStringLiteral("Ctrl+Alt+D to finish"));
    EXPECT_EQ(shortcutHint(QStringLiteral("control"), shortcut, true, true), QStringLiteral("Double-tap Control to finish"));
    EXPECT_EQ(shortcutHint(QStringLiteral("off"), shortcut, false, false),
        QStringLiteral("Shortcut unavailable. Click Dictate to start."));
    EXPECT_EQ(shortcutHint(QStringLiteral("off"), shortcut, false, true), QStringLiteral("Click Finish when you're done"));
    EXPECT_EQ(shortcutHint(QStringLiteral("control"), shortcut, false, false),
        QStringLiteral("Double-tap Control to dictate"))
        << "the double tap does not need the shortcut";
}

// The last argument is a sentence to show in place of the usual hint. It gives way to a usable
// shortcut and to the finishing text, but wins over the double tap. With such a sentence given,
// "control" no longer produces a double-tap hint even when the shortcut is usable.
TEST(ShortcutHint, SaysTheDesktopsRoadWhereTheDesktopsOwnShortcutServes)
{
    const QString shortcut = QStringLiteral("Ctrl+Alt+D");
    const QString road = QStringLiteral("The desktop’s own shortcut starts dictation here.");
    EXPECT_EQ(shortcutHint(QStringLiteral("off"), shortcut, false, false, road), road);
    EXPECT_EQ(shortcutHint(QStringLiteral("off"), shortcut, false, true, road),
        QStringLiteral("Click Finish when you're done"));
    EXPECT_EQ(shortcutHint(QStringLiteral("off"), shortcut, true, false, road), QStringLiteral("Ctrl+Alt+D to dictate"))
        << "the program's own shortcut, registered through the desktop";
    EXPECT_EQ(shortcutHint(QStringLiteral("control"), shortcut, false, false, road), road)
        << "the double tap is not heard from other apps there";
    EXPECT_EQ(shortcutHint(QStringLiteral("control"), shortcut, true, false, road), QStringLiteral("Ctrl+Alt+D to dictate"));
}

// The expected sizes leave 16 free in width and 48 in height. On 1280x800 the width of 1200 fits,
// but the height becomes 800 - 48 = 752; on 1024x744 both shrink, to 1008x696. On 640x400 the
// minimum wins, even though it is larger than the screen. An empty rectangle leaves the wanted
// size alone.
TEST(WindowSize, OpensAtTheWantedSizeOnlyWhereItFits)
{
    const QSize wanted(1200, 800);
    const QSize minimum(680, 460);
    EXPECT_EQ(fittedWindowSize(wanted, minimum, QRect(0, 0, 1920, 1080)), wanted);
    EXPECT_EQ(fittedWindowSize(wanted, minimum, QRect(0, 0, 1280, 800)), QSize(1200, 752));
    EXPECT_EQ(fittedWindowSize(wanted, minimum, QRect(0, 24, 1024, 744)), QSize(1008, 696));
    EXPECT_EQ(fittedWindowSize(wanted, minimum, QRect(0, 0, 640, 400)), minimum);
    EXPECT_EQ(fittedWindowSize(wanted, minimum, QRect()), wanted) << "no screen known";
}

// The distance is the sum of both axes, and reaching it is enough: (4, 5) gives 9 and stays, (5,
// 5) gives 10 and moves, though neither axis alone comes near 10. Direction does not matter: 12 to
// the left moves too.
TEST(BackgroundDrag, MovesOnlyPastTheDragDistance)
{
    EXPECT_FALSE(dragStartsMove(QPoint(10, 10), QPoint(10, 10), 10));
    EXPECT_FALSE(dragStartsMove(QPoint(10, 10), QPoint(14, 15), 10));
    EXPECT_TRUE(dragStartsMove(QPoint(10, 10), QPoint(15, 15), 10));
    EXPECT_TRUE(dragStartsMove(QPoint(10, 10), QPoint(-2, 10), 10));
}

TEST(StripPadding, IsNarrowerBelow800)
{
    EXPECT_EQ(statusStripPadding(799), 20);
    EXPECT_EQ(statusStripPadding(800), 28);
}

// Which of the three layers are open, and the one that a single exit should close.
struct ExitCase {
    bool original;
    bool history;
    bool reading;
    ExitLayer closes;
};

class ExitLayering : public ::testing::TestWithParam<ExitCase> { };

TEST_P(ExitLayering, ClosesTheInnermostLayer)
{
    const ExitCase& c = GetParam();
    EXPECT_EQ(exitLayer(c.original, c.history, c.reading), c.closes);
}

// The original closes before the history, and the history before the reading. The last row shows
// that the original needs neither of the others to be open.
INSTANTIATE_TEST_SUITE_P(Cases, ExitLayering,
    ::testing::Values(ExitCase { true, true, true, ExitLayer::original },
        ExitCase { false, true, true, ExitLayer::history }, ExitCase { false, false, true, ExitLayer::reading },
        ExitCase { false, false, false, ExitLayer::none }, ExitCase { true, false, false, ExitLayer::original }));

// Going from no selection to one, or back, counts as a change just as moving between two does. The
// same selection again closes nothing, and at exactly 960 nothing closes either.
TEST(NarrowRules, ASelectionChangeBelow960ClosesTheHistory)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    EXPECT_TRUE(selectionClosesHistory(959, a, b));
    EXPECT_TRUE(selectionClosesHistory(959, std::nullopt, b));
    EXPECT_TRUE(selectionClosesHistory(959, a, std::nullopt));
    EXPECT_FALSE(selectionClosesHistory(959, a, a));
    EXPECT_FALSE(selectionClosesHistory(960, a, b));

    // The original has its own, wider limit: 1140 still has room for it. The second argument tells
    // whether it is showing, so there is nothing to hide when it is false.
    EXPECT_TRUE(widthHidesOriginal(1139, true));
    EXPECT_FALSE(widthHidesOriginal(1139, false));
    EXPECT_FALSE(widthHidesOriginal(1140, true));
}

TEST(SyncSelection, KeepsAListedSelectionElseTakesTheNewest)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid gone = QUuid::createUuid();
    // Newest first, with creation times that agree with the order, so the newest entry is also the
    // first.
    const SharedList<CaptureResult> history { CaptureResult { a, QStringLiteral("newest"), 2 },
        CaptureResult { b, QStringLiteral("older"), 1 } };
    EXPECT_EQ(syncedSelection(b, history), b);
    EXPECT_EQ(syncedSelection(gone, history), a);
    EXPECT_EQ(syncedSelection(std::nullopt, history), a);
    // Even an identifier that was valid before gives no selection once the history is empty.
    EXPECT_EQ(syncedSelection(a, {}), std::nullopt);
}

TEST(SidebarRows, TheTenPagesInOrderWithIdsAndShortcuts)
{
    QStringList lines;
    for (const SidebarEntry& entry : sidebarEntries())
        lines << entry.identifier() + QLatin1Char(' ') + entry.shortcut.toString(QKeySequence::PortableText);
    // Eleven rows, since the scratchpad has an entry without being a Section of its own. The space
    // is added before each shortcut, so the rows without one end in a space.
    EXPECT_EQ(lines,
        QStringList({ "navigate-dictation Ctrl+1", "navigate-notes Ctrl+2", "navigate-scratchpad Ctrl+3",
            "navigate-dictionary Ctrl+4", "navigate-snippets Ctrl+5", "navigate-style Ctrl+6",
            "navigate-context Ctrl+7", "navigate-usage Ctrl+8", "navigate-setup ", "navigate-account ",
            "navigate-settings Ctrl+," }));
    // The index is a position in this same list, so adding or moving a row above Dictionary has to
    // change it too.
    EXPECT_EQ(sidebarEntries()[personalizeIndex].title, QStringLiteral("Dictionary"));
}

TEST(SidebarRows, OnlyTheCurrentPageIsActiveAndOnlySetupCarriesABadge)
{
    for (const SidebarEntry& entry : sidebarEntries()) {
        const bool scratchpad = entry.scratchpad;
        // The scratchpad row has a target like the others but does not light up for it, so that
        // two rows are not active at once.
        EXPECT_EQ(entry.isActive(entry.target), !scratchpad) << entry.title.toStdString();
        EXPECT_FALSE(entry.isActive(std::nullopt)) << entry.title.toStdString();
        const bool setup = entry.target == Section::setup;
        // The badge needs a definite false: both true and an unset value leave even the setup row
        // without one.
        EXPECT_EQ(entry.hasBadge(false), setup) << entry.title.toStdString();
        EXPECT_FALSE(entry.hasBadge(true));
        EXPECT_FALSE(entry.hasBadge(std::nullopt));
    }
}

struct EdgeCase {
    const char* name;
    std::vector<WorkspaceWindowInfo> windows;
    std::optional<qint64> requested;
    std::optional<qint64> key;
    // The windows that apply the request.
    std::vector<qint64> applying;
};

class EdgeNavigationRule : public ::testing::TestWithParam<EdgeCase> { };

// Puts the question once for each window over the same list, as separate windows would, and
// collects those that say yes. A window that has no number yet may not apply the request in any
// case.
TEST_P(EdgeNavigationRule, AppliesInAtMostOneWindow)
{
    const EdgeCase& c = GetParam();
    std::vector<qint64> applying;
    for (const WorkspaceWindowInfo& window : c.windows) {
        if (edgeNavigationApplies(c.windows, window.number, c.requested, c.key))
            applying.push_back(window.number);
    }
    EXPECT_EQ(applying, c.applying);
    EXPECT_FALSE(edgeNavigationApplies(c.windows, std::nullopt, c.requested, c.key));
}

// The fields are the window's number, whether it is visible and whether it is minimised.
const WorkspaceWindowInfo one { 1, true, false };
const WorkspaceWindowInfo two { 2, true, false };
const WorkspaceWindowInfo twoMinimised { 2, true, true };
const WorkspaceWindowInfo twoHidden { 2, false, false };

// A request naming a listed window goes there, even if another is key: request 1 with key 2 gives
// 1. Number 9 is not listed, so that request counts as unnamed and goes to the key window. A named
// but minimised window does not pass its request on to the key one. Unnamed and without a listed
// key window, the request applies only if a single window is visible and not minimised; with two,
// neither takes it.
INSTANTIATE_TEST_SUITE_P(Cases, EdgeNavigationRule,
    ::testing::Values(EdgeCase { "namedFirstOfTwo", { one, two }, 1, 2, { 1 } },
        EdgeCase { "unnamedGoesToTheKeyWindow", { one, two }, std::nullopt, 2, { 2 } },
        EdgeCase { "unnamedWithoutKeyStaysPending", { one, two }, std::nullopt, std::nullopt, {} },
        EdgeCase { "onlyWindowTakesItUnkeyed", { one }, std::nullopt, std::nullopt, { 1 } },
        EdgeCase { "closedWindowCountsAsUnnamed", { one, two }, 9, 1, { 1 } },
        EdgeCase { "minimisedNeverApplies", { one, twoMinimised }, 2, 1, {} },
        EdgeCase { "minimisedIsNotVisible", { one, twoMinimised }, std::nullopt, std::nullopt, { 1 } },
        EdgeCase { "hiddenWindowIsNotCounted", { one, twoHidden }, std::nullopt, std::nullopt, { 1 } },
        EdgeCase { "keyElsewhereWithTwo", { one, two }, std::nullopt, 7, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// Both values run in a straight line: opacity is 0.55 + 0.45 × progress, so 0.775 halfway, and the
// offset goes from -8 to 0, so -4 halfway. Reduced motion gives the end values from the start.
TEST(IdentityEntrance, FadesAndSlidesInUnlessMotionIsReduced)
{
    EXPECT_DOUBLE_EQ(IdentityEntrance::opacityAt(0, false), 0.55);
    EXPECT_DOUBLE_EQ(IdentityEntrance::offsetAt(0, false), -8);
    EXPECT_DOUBLE_EQ(IdentityEntrance::opacityAt(0.5, false), 0.775);
    EXPECT_DOUBLE_EQ(IdentityEntrance::offsetAt(0.5, false), -4);
    EXPECT_DOUBLE_EQ(IdentityEntrance::opacityAt(1, false), 1);
    EXPECT_DOUBLE_EQ(IdentityEntrance::offsetAt(1, false), 0);
    EXPECT_DOUBLE_EQ(IdentityEntrance::opacityAt(0, true), 1);
    EXPECT_DOUBLE_EQ(IdentityEntrance::offsetAt(0, true), 0);
}

TEST(IdentityEntrance, LastsTheMotionDuration)
{
    IdentityEntrance entrance;
    // The duration is given in seconds and the animation counts milliseconds, so 0.45 becomes 450.
    // The starting opacity is in place at once, before the animation has advanced.
    entrance.reveal(0.45, false);
    EXPECT_EQ(entrance.animation().duration(), 450);
    EXPECT_DOUBLE_EQ(entrance.opacity(), 0.55);
    // Moves the animation to its end directly, so the test needs neither an event loop nor real
    // time.
    entrance.animation().setCurrentTime(450);
    EXPECT_DOUBLE_EQ(entrance.opacity(), 1);
    EXPECT_DOUBLE_EQ(entrance.offset(), 0);
    entrance.animation().stop();

    IdentityEntrance still;
    // With reduced motion the animation is not left running, and the final values are there as
    // soon as reveal() returns.
    still.reveal(0.45, true);
    EXPECT_EQ(still.animation().state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(still.opacity(), 1);
    EXPECT_DOUBLE_EQ(still.offset(), 0);
}

} // namespace
} // namespace cantomelle
