/*
 * Checks the tray menu on two levels. A plain list of entries is computed from a TrayMenuState and
 * compared with a table of expected lines, and a live menu is built over a composition root's
 * recorder, clipboard recovery and notes. Both kinds are flattened to string lists first, so a
 * failure prints whole menus. The live tests set the recorder's or the updater's state, read the
 * menu again, and collect what triggered entries ask for in a vector, which fills when the event
 * loop next runs.
 */
#include "FakeAppPlatform.h"

#include "app/CompositionRoot.h"
#include "app/TrayMenu.h"
#include "dictation/Recorder.h"
#include "support/net/SecretScan.h"
#include "support/platform/FakeCodeSignature.h"
#include "support/platform/FakeUpdateFramework.h"
#include "updates/UpdateSettings.h"
#include "updates/Updater.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

using Kind = TrayMenuEntry::Kind;
namespace T = TrayMenuTexts;

// One line per entry: "text:Ready", "button:Start dictation", "off:Stop dictation" (greyed),
// "separator".
QStringList describe(const std::vector<TrayMenuEntry>& entries)
{
    QStringList lines;
    for (const TrayMenuEntry& entry : entries) {
        switch (entry.kind) {
        case Kind::separator:
            lines << QStringLiteral("separator");
            break;
        case Kind::text:
            lines << QStringLiteral("text:") + entry.title;
            break;
        case Kind::button:
            lines << (entry.enabled ? QStringLiteral("button:") : QStringLiteral("off:")) + entry.title;
            break;
        }
    }
    return lines;
}

// The prefixes differ from the other overload because a QAction does not tell a text line from a
// greyed command: a status line reads "off:Ready" here and "text:Ready" there. Separators are
// asked about first, as they would otherwise come out as an ordinary entry.
QStringList describe(const QMenu& menu)
{
    QStringList lines;
    for (const QAction* action : menu.actions())
        lines << (action->isSeparator() ? QStringLiteral("separator")
                                        : (action->isEnabled() ? QStringLiteral("on:") : QStringLiteral("off:"))
                      + action->text());
    return lines;
}

// One row of the table. The name becomes the end of the test's name, so it must be unique and hold
// just letters, digits and underscores.
struct MenuCase {
    const char* name;
    TrayMenuState state;
    QStringList entries;
};

// GoogleTest finds this overload through the type's namespace; without it a failing row would be
// printed as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* out)
{
    *out << c.name;
}


class TrayMenuEntriesTest : public ::testing::TestWithParam<MenuCase> { };

TEST_P(TrayMenuEntriesTest, ShowsTheEntriesOfTheRecorderState)
{
    EXPECT_EQ(describe(trayMenuEntries(GetParam().state)), GetParam().entries);
}

// The ending shared by menus without an updater. The two rows with updatesAvailable spell their
// lists out, because Check for Updates… stands between Scratchpad and Quit, inside this run.
const QStringList tail { "separator", "button:Open Cantomelle", "button:Notes", "button:Scratchpad",
    "button:Quit Cantomelle" };

// The flags act separately on the dictation lines: recording picks Stop over Start, busy greys
// that button, and either one brings Cancel. So recording with busy gives "off:Stop dictation" and
// "button:Cancel". For notes, noteBusy offers Stop recorded note, and noteImporting turns that
// into Cancel import. canCheckForUpdates greys or enables the update command but cannot add it:
// the row noUpdater sets it without updatesAvailable and expects the plain idle menu.
INSTANTIATE_TEST_SUITE_P(States, TrayMenuEntriesTest,
    ::testing::Values(MenuCase { "idle", { .status = "Ready" }, QStringList { "text:Ready", "button:Start dictation" } + tail },
        MenuCase { "recording", { .status = "Listening…", .recording = true },
            QStringList { "text:Listening…", "button:Stop dictation", "button:Cancel" } + tail },
        MenuCase { "finishing", { .status = "Finishing remaining words…", .busy = true },
            QStringList { "text:Finishing remaining words…", "off:Start dictation", "button:Cancel" } + tail },
        MenuCase { "recordingAndBusy", { .status = "Stopping", .recording = true, .busy = true },
            QStringList { "text:Stopping", "off:Stop dictation", "button:Cancel" } + tail },
        MenuCase { "needsSettings", { .status = "Dictation is off", .needsDictationSettings = true },
            QStringList { "text:Dictation is off", "button:Start dictation", "button:Open Settings" } + tail },
        MenuCase { "clipboardHeld", { .status = "Ready", .clipboardHeld = true },
            QStringList { "text:Ready", "button:Start dictation",
                "text:Paste unconfirmed · previous clipboard held until quit", "button:Restore previous clipboard…" }
                + tail },
        MenuCase { "noteRecording", { .status = "Ready", .noteStatus = "Listening", .noteBusy = true },
            QStringList { "text:Ready", "button:Start dictation", "text:Listening", "button:Stop recorded note" } + tail },
        MenuCase { "noteImporting",
            { .status = "Ready", .noteStatus = "Opening the recording…", .noteBusy = true, .noteImporting = true },
            QStringList { "text:Ready", "button:Start dictation", "text:Opening the recording…", "button:Cancel import" }
                + tail },
        MenuCase { "noteInReview",
            { .status = "Ready", .noteStatus = "Recovered transcript · review before saving", .noteReview = true },
            QStringList { "text:Ready", "button:Start dictation", "text:Recovered transcript · review before saving",
                "button:Save recorded note", "button:Discard recorded note" }
                + tail },
        MenuCase { "updatesThatCanCheck", { .status = "Ready", .updatesAvailable = true, .canCheckForUpdates = true },
            QStringList { "text:Ready", "button:Start dictation", "separator", "button:Open Cantomelle", "button:Notes",
                "button:Scratchpad", "button:Check for Updates…", "button:Quit Cantomelle" } },
        MenuCase { "updatesThatCannotCheck", { .status = "Ready", .updatesAvailable = true },
            QStringList { "text:Ready", "button:Start dictation", "separator", "button:Open Cantomelle", "button:Notes",
                "button:Scratchpad", "off:Check for Updates…", "button:Quit Cantomelle" } },
        MenuCase { "noUpdater", { .status = "Ready", .canCheckForUpdates = true },
            QStringList { "text:Ready", "button:Start dictation" } + tail },
        MenuCase { "everything", { .status = "Listening…", .recording = true, .needsDictationSettings = true,
                                     .clipboardHeld = true },
            QStringList { "text:Listening…", "button:Stop dictation", "button:Open Settings", "button:Cancel",
                "text:Paste unconfirmed · previous clipboard held until quit", "button:Restore previous clipboard…" }
                + tail }),
    [](const auto& info) { return std::string(info.param.name); });

// This plain test can share the name with the parameterised fixture because those tests register
// under the prefix States/, which keeps the two fixture types in separate suites.
TEST(TrayMenuEntriesTest, EveryButtonCarriesItsAction)
{
    const auto entries = trayMenuEntries({ .status = "Listening…", .recording = true, .needsDictationSettings = true,
        .clipboardHeld = true });
    // The table leaves the action out, so here the actions are gathered in menu order, and two
    // swapped between neighbouring buttons would show. The state has no note and no updater, which
    // leaves eight buttons.
    std::vector<TrayAction> actions;
    for (const TrayMenuEntry& entry : entries) {
        if (entry.kind == Kind::button)
            actions.push_back(entry.action);
        else
            EXPECT_EQ(entry.action, TrayAction::none);
    }
    EXPECT_EQ(actions,
        (std::vector<TrayAction> { TrayAction::toggleDictation, TrayAction::openSettings, TrayAction::cancelDictation,
            TrayAction::restoreClipboard, TrayAction::openWindow, TrayAction::openNotes, TrayAction::openScratchpad,
            TrayAction::quit }));
}

// Members are built from top to bottom and torn down in reverse: the root needs the fake platform,
// and the menu needs the root's parts and the vector its callback writes to, so the menu must stay
// last.
class TrayMenuTest : public ManualClockTest {
protected:
    FakeAppPlatform fake;
    CompositionRoot root { fake.platform(), [] { } };
    std::vector<TrayAction> performed;
    TrayMenu menu { root.recorder(), root.clipboardRecovery(), &root.notes(),
        [this](TrayAction action) { performed.push_back(action); } };
};

// No turn of the event loop lies between a change and the next reading, so the menu must be
// current as soon as it is asked for.
TEST_F(TrayMenuTest, TheMenuFollowsTheRecorderWhenItChanges)
{
    root.recorder().setState(QStringLiteral("Ready"));
    EXPECT_EQ(describe(*menu.menu()),
        QStringList({ "off:Ready", "on:Start dictation", "separator", "on:Open Cantomelle", "on:Notes", "on:Scratchpad", "on:Quit Cantomelle" }));

    root.recorder().setState(QStringLiteral("Listening…"));
    root.recorder().setRecording(true);
    EXPECT_EQ(describe(*menu.menu()),
        QStringList({ "off:Listening…", "on:Stop dictation", "on:Cancel", "separator", "on:Open Cantomelle",
            "on:Notes", "on:Scratchpad", "on:Quit Cantomelle" }));

    root.recorder().setRecording(false);
    root.recorder().setBusy(true);
    EXPECT_EQ(describe(*menu.menu()),
        QStringList({ "off:Listening…", "off:Start dictation", "on:Cancel", "separator", "on:Open Cantomelle",
            "on:Notes", "on:Scratchpad", "on:Quit Cantomelle" }));
    root.recorder().setBusy(false);
}

TEST_F(TrayMenuTest, ATriggeredEntryPerformsItsActionOnTheNextTurn)
{
    root.recorder().setState(QStringLiteral("Ready"));
    // The list is taken once, so both triggers act on the same entries. Position 1 is Start
    // dictation, after the status line, and the last is Quit.
    const QList<QAction*> actions = menu.menu()->actions();
    actions.at(1)->trigger();
    actions.back()->trigger();
    // The callback must not run inside trigger(); both actions arrive later, in the order they
    // were triggered.
    EXPECT_TRUE(performed.empty());
    runUntilIdle();
    EXPECT_EQ(performed, (std::vector<TrayAction> { TrayAction::toggleDictation, TrayAction::quit }));
}

TEST_F(TrayMenuTest, TheRootsUpdaterIsOffSoNoUpdateCommandShows)
{
    root.recorder().setState(QStringLiteral("Ready"));
    menu.followUpdater(&root.updater());
    EXPECT_FALSE(describe(*menu.menu()).join(QLatin1Char(',')).contains(QStringLiteral("Updates")));
}

// An updater that runs, over the fake framework: the RFC 8032 test key is a valid point.
std::unique_ptr<Updater> runningUpdater(const QString& folder, FakeUpdateFramework*& framework)
{
    const Json settings {
        { UpdateSettings::feedURL, "https://cantomelle.org/linux/appcast.xml" },
        { UpdateSettings::publicEDKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=" },
        { UpdateSettings::requireSignedFeed, true },
        { UpdateSettings::verifyBeforeExtraction, true },
        { UpdateSettings::signedFeedFailureExpiration, 0 },
        { UpdateSettings::allowsAutomaticUpdates, false },
    };
    auto made = std::make_unique<FakeUpdateFramework>();
    // The raw pointer has to be taken before the move below hands ownership to the updater's
    // parts. The caller steers the fake through it but does not own it.
    framework = made.get();
    return std::make_unique<Updater>(UpdaterBuild { .websiteRelease = true },
        UpdaterParts { settings, QStringLiteral("org.cantomelle.Cantomelle"), std::make_shared<FakeCodeSignature>(),
            std::move(made), HttpExchange(), folder });
}

TEST_F(TrayMenuTest, TheUpdateCommandFollowsWhetherTheUpdaterCanCheck)
{
    root.recorder().setState(QStringLiteral("Ready"));
    CapturedLog log;
    FakeUpdateFramework* framework = nullptr;
    const auto updater = runningUpdater(fake.file(QStringLiteral("cache/updates")), framework);
    ASSERT_TRUE(updater->available());
    menu.followUpdater(updater.get());
    runUntilIdle();
    // Six entries at positions 0 to 5, which puts the update command at 6, the index triggered
    // below.
    const QStringList head { "off:Ready", "on:Start dictation", "separator", "on:Open Cantomelle", "on:Notes",
        "on:Scratchpad" };
    EXPECT_EQ(describe(*menu.menu()), head + QStringList({ "on:Check for Updates…", "on:Quit Cantomelle" }));

    // Losing the ability to check greys the command and keeps its place; it does not disappear.
    framework->updater->setCanCheck(false);
    runUntilIdle();
    EXPECT_EQ(describe(*menu.menu()), head + QStringList({ "off:Check for Updates…", "on:Quit Cantomelle" }));

    framework->updater->setCanCheck(true);
    runUntilIdle();
    menu.menu()->actions().at(6)->trigger();
    runUntilIdle();
    EXPECT_EQ(performed, std::vector<TrayAction>({ TrayAction::checkForUpdates }));
}

} // namespace
