// The account's synced items as a person looks after them from one computer: a word deleted
// everywhere and its request followed, a deleted snippet brought back, a copy kept on this
// computer only and removed again, and a synced copy downloaded back onto this computer.

#include "TwoComputers.h"

#include "support/EventLoop.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString syncedItems = QStringLiteral("Synced items & Recently Deleted");
const QString applied
    = QStringLiteral("Deleted from cloud. This device has applied the request. Sync to update Recently Deleted.");
const QString needsReview = QStringLiteral(
    "Deleted from cloud. This device’s copy needs review before the local step can finish.");
const QString noRequests = QStringLiteral("No deletion requests waiting for a sync update.");
const QString reviewFailure
    = QStringLiteral("The request did not finish. Close this review and check Requests before trying again.");
const QString localFailure = QStringLiteral(
    "The choice could not be confirmed. Close this sheet and review the current copy before trying again.");
const QString localCopy = QStringLiteral("This device’s copy");
const QString recordFailure = QStringLiteral("This item needs a fresh sync or a changed-copy review. Restore also "
                                             "needs sync enabled. No change was requested.");

class TwoComputersPrivacy : public TwoComputersEndToEnd {
protected:
    static bool shows(const QStringList& names, const QString& name)
    {
        return std::any_of(names.begin(), names.end(), [&](const QString& shown) { return shown.endsWith(": " + name); });
    }

    // The Sync screen of the Account page; the page keeps showing it once it was opened.
    void openSyncScreen(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        ASSERT_NO_FATAL_FAILURE(clickRowUntil(computer, QStringLiteral("Account"), [&] {
            const QStringList names = computer.reader->shownNames();
            return shows(names, syncedItems) || shows(names, headingOf(QStringLiteral("Account")));
        }));
        ASSERT_NO_FATAL_FAILURE(enterSyncScreen(computer, syncedItems));
    }

    // "Sync now", also on a computer whose Account page already shows its Sync screen.
    void syncAgain(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(openSyncScreen(computer));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Sync now")));
    }

    void openSyncedItems(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(openSyncScreen(computer));
        ASSERT_TRUE(computer.reader->press(syncedItems));
        ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("Your synced items")));
    }

    // Until a shown button's name holds `fragment` (a row names its item's whole preview), or
    // with `shown` false until none does.
    static bool waitForButtonWith(Computer& computer, const QString& fragment, bool shown = true)
    {
        const QString role = QStringLiteral("push button: ");
        return processEventsUntil(
            [&] {
                const QStringList names = computer.reader->shownNames();
                const bool found = std::any_of(names.begin(), names.end(),
                    [&](const QString& name) { return name.startsWith(role) && name.contains(fragment); });
                return found == shown;
            },
            ScreenReader::patience);
    }

    // The program's window titled so, as it shows now, when the run asks for screenshots: the
    // sheets are windows of their own over the workspace.
    void showTab(Computer& computer, const QString& tab)
    {
        ASSERT_TRUE(computer.reader->press(tab)) << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->waitForState(tab, ATSPI_STATE_CHECKED)) << tab.toStdString();
    }

    // One decision on the review sheet titled `title`: `open` shows the sheet, its `action` and
    // the alert's `confirm` carry the decision out, until `outcome` shows or, without one, the
    // sheet closes. The program refuses a decision while a pass of its own runs, and the sheet
    // then asks for a new review with `failure`: as a person does, it is closed and opened again.
    void decide(Computer& computer, const QString& title, const std::function<void()>& open, const QString& action,
        const QString& confirm, const QString& failure, const std::optional<QString>& outcome = std::nullopt)
    {
        for (int attempt = 1;; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(open());
            ASSERT_TRUE(computer.reader->pressIn(title, action)) << joined(computer.reader->shownNames());
            ASSERT_TRUE(computer.reader->press(confirm, ATSPI_ROLE_PUSH_BUTTON)) << joined(computer.reader->shownNames());
            QStringList names;
            ASSERT_TRUE(processEventsUntil(
                [&] {
                    names = computer.reader->shownNames();
                    return shows(names, failure) || (outcome ? shows(names, *outcome) : !shows(names, title));
                },
                ScreenReader::patience))
                << joined(names);
            if (!shows(names, failure))
                return;
            ASSERT_LT(attempt, 5) << failure.toStdString();
            ASSERT_TRUE(computer.reader->pressIn(title, QStringLiteral("Cancel")));
            ASSERT_TRUE(computer.reader->waitUntilGone(title));
        }
    }

    // On the open list of synced items: the review of the row holding `fragment`, `action`
    // and `confirm` on it.
    void decideOnRow(Computer& computer, const QString& fragment, const QString& title, const QString& action,
        const QString& confirm, const QString& shot)
    {
        // A press that lands as a pass of the program's own begins does nothing (the rows wait
        // while it runs), and a review refused meanwhile says so: a person opens it again.
        const QString opening = QStringLiteral("Opening review…");
        const auto open = [&] {
            QStringList names;
            ASSERT_TRUE(processEventsUntil(
                [&] {
                    names = computer.reader->shownNames();
                    if (shows(names, action))
                        return true;
                    if (!computer.reader->pressNamedWith(fragment, ATSPI_ROLE_PUSH_BUTTON, 2000))
                        return false;
                    // A press that took shows "Opening review…" at once; a review that opens ends it.
                    const auto answered = [&] {
                        names = computer.reader->shownNames();
                        return shows(names, action) || shows(names, recordFailure);
                    };
                    if (processEventsUntil([&] { return answered() || shows(names, opening); }, 5000))
                        processEventsUntil(answered, ScreenReader::patience);
                    return shows(names, action);
                },
                ScreenReader::patience))
                << joined(names);
            shootSheet(computer, shot, title);
        };
        decide(computer, title, open, action, confirm, reviewFailure);
    }

    // Presses `button` until `shown` shows. The sheet turns its buttons off while its model
    // loads, and a press (a click the button plays out over a tenth of a second) that lands
    // just then does nothing: as a person does, it is pressed again.
    static bool pressUntilShown(Computer& computer, const QString& button, const QString& shown)
    {
        constexpr int again = 15'000;
        for (int waited = 0; waited < ScreenReader::patience; waited += again) {
            if (!computer.reader->press(button))
                return false;
            if (computer.reader->waitForShown(shown, ATSPI_ROLE_INVALID, again))
                return true;
        }
        return false;
    }

    void deleteEverywhere(Computer& computer, const QString& fragment, const QString& shot)
    {
        ASSERT_NO_FATAL_FAILURE(decideOnRow(computer, fragment, QStringLiteral("Delete from all devices?"),
            QStringLiteral("Delete…"), QStringLiteral("Delete from all devices"), shot));
        // Closing the review shows the saved request.
        ASSERT_TRUE(computer.reader->waitForState(QStringLiteral("Requests"), ATSPI_STATE_CHECKED));
    }

    void restore(Computer& computer, const QString& fragment, const QString& shot)
    {
        ASSERT_NO_FATAL_FAILURE(decideOnRow(computer, fragment, QStringLiteral("Restore this item?"),
            QStringLiteral("Restore…"), QStringLiteral("Queue restore"), shot));
    }

    void setLibrarySync(Computer& computer, bool on)
    {
        ASSERT_NO_FATAL_FAILURE(openSyncScreen(computer));
        const QString turnOn = QStringLiteral("Turn on library sync");
        const QString pause = QStringLiteral("Pause library sync");
        ASSERT_TRUE(computer.reader->press(on ? turnOn : pause)) << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->waitForShown(on ? pause : turnOn)) << joined(computer.reader->shownNames());
    }

    // The Dictionary page's one word edited: `added` typed at the end of its spelling.
    void editSpelling(Computer& computer, const QString& written, const QString& added)
    {
        const QString field = QStringLiteral("Preferred spelling");
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Dictionary")));
        // The form empties once the word's addition is on disk; an edit begun before asks to discard it.
        ASSERT_TRUE(computer.reader->waitForText(field, QString()));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Edit"), ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(computer.reader->waitForText(field, written));
        // The editor settles after Edit; a click that came before it is made again.
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const std::optional<QPoint> where = computer.reader->centreOf(field);
                if (!where)
                    return false;
                desktop.click(where->x(), where->y());
                return computer.reader->waitForState(field, ATSPI_STATE_FOCUSED, 2000);
            },
            ScreenReader::patience))
            << joined(computer.reader->shownNames());
        constexpr quint32 end = 0xff57; // XK_End
        desktop.tapTimed({ { end, std::chrono::milliseconds(8), std::chrono::milliseconds(8) } });
        type(added);
        ASSERT_TRUE(computer.reader->waitForText(field, written + added));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Save changes")));
        ASSERT_TRUE(computer.reader->waitForShown(written + added));
    }

    // A synced word that A edits while its library sync is paused, then deletes everywhere from
    // the list of synced items: the deletion meets the edit, A keeps its copy on this computer,
    // then removes it from the copies kept here. Leaves the list of synced items open.
    void keepThenRemoveEditedWord(const QString& spoken, const QString& written, const QString& added)
    {
        ASSERT_NO_FATAL_FAILURE(launch(a));
        ASSERT_NO_FATAL_FAILURE(signIn(a));
        ASSERT_NO_FATAL_FAILURE(addWord(a, spoken, written));
        ASSERT_NO_FATAL_FAILURE(syncAgain(a));
        ASSERT_TRUE(serverHolds(SyncValue(SyncValue::Vocabulary { spoken, written })));
        // Paused, the edit stays on this computer: no pass sends it before the deletion.
        ASSERT_NO_FATAL_FAILURE(setLibrarySync(a, false));
        ASSERT_NO_FATAL_FAILURE(editSpelling(a, written, added));

        ASSERT_NO_FATAL_FAILURE(openSyncedItems(a));
        ASSERT_NO_FATAL_FAILURE(deleteEverywhere(a, QStringLiteral("→ ") + written, QStringLiteral("privacy-edited-delete")));
        EXPECT_TRUE(serverHolds(SyncValue(SyncValue::Vocabulary { spoken, written }), true));
        ASSERT_TRUE(a.reader->waitForShown(needsReview)) << joined(a.reader->shownNames());
        shootSheet(a, QStringLiteral("privacy-requests-needs-review"), QStringLiteral("Your synced items"));

        const auto reviewing = [&] {
            ASSERT_TRUE(pressUntilShown(a, QStringLiteral("Review this device’s copy"), QStringLiteral("Keep on this device…")))
                << joined(a.reader->shownNames());
            ASSERT_TRUE(a.reader->waitForShown(spoken + QStringLiteral("\n→ ") + written + added))
                << "the review shows the edited copy:\n" << joined(a.reader->shownNames());
            shootSheet(a, QStringLiteral("privacy-local-review"), localCopy);
        };
        ASSERT_NO_FATAL_FAILURE(decide(a, localCopy, reviewing, QStringLiteral("Keep on this device…"),
            QStringLiteral("Keep on this device"), localFailure, QStringLiteral("Copy kept on this device")));
        shootSheet(a, QStringLiteral("privacy-local-kept"), QStringLiteral("This device’s copy"));
        ASSERT_TRUE(a.reader->pressIn(QStringLiteral("This device’s copy"), QStringLiteral("Done")));
        ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("Copy kept on this device")));

        ASSERT_TRUE(a.reader->press(QStringLiteral("Kept on this device"), ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("Vocabulary"), ATSPI_ROLE_PUSH_BUTTON))
            << joined(a.reader->shownNames());
        shootSheet(a, QStringLiteral("privacy-kept-copies"), QStringLiteral("Kept on this device"));
        const auto openingKept = [&] {
            ASSERT_TRUE(a.reader->press(QStringLiteral("Vocabulary"), ATSPI_ROLE_PUSH_BUTTON));
            ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("Remove from this device…")));
            shootSheet(a, QStringLiteral("privacy-kept-review"), localCopy);
        };
        ASSERT_NO_FATAL_FAILURE(decide(a, localCopy, openingKept, QStringLiteral("Remove from this device…"),
            QStringLiteral("Remove from this device"), localFailure,
            QStringLiteral("The reviewed copy was removed from this device. Cloud data is unchanged.")));
        shootSheet(a, QStringLiteral("privacy-kept-removed"), QStringLiteral("This device’s copy"));
        ASSERT_TRUE(a.reader->pressIn(QStringLiteral("This device’s copy"), QStringLiteral("Done")));
        EXPECT_TRUE(a.reader->waitForShown(QStringLiteral("No kept copies on this page.")))
            << joined(a.reader->shownNames());
        shootSheet(a, QStringLiteral("privacy-kept-copies-empty"), QStringLiteral("Kept on this device"));
        ASSERT_TRUE(a.reader->pressIn(QStringLiteral("Kept on this device"), QStringLiteral("Done")));
        ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("No kept copies on this page.")));
    }
};

TEST_F(TwoComputersPrivacy, AWordDeletedEverywhereIsFollowedUnderRequestsUntilThisComputerHasAppliedIt)
{
    ASSERT_NO_FATAL_FAILURE(launch(a));
    ASSERT_NO_FATAL_FAILURE(signIn(a));
    const QString spoken = QStringLiteral("pell ham");
    const QString written = QStringLiteral("pelham");
    ASSERT_NO_FATAL_FAILURE(addWord(a, spoken, written));
    ASSERT_NO_FATAL_FAILURE(syncAgain(a));
    ASSERT_TRUE(serverHolds(SyncValue(SyncValue::Vocabulary { spoken, written })));

    ASSERT_NO_FATAL_FAILURE(openSyncedItems(a));
    ASSERT_TRUE(waitForButtonWith(a, written)) << joined(a.reader->shownNames());
    shootSheet(a, QStringLiteral("privacy-synced"), QStringLiteral("Your synced items"));
    ASSERT_NO_FATAL_FAILURE(deleteEverywhere(a, written, QStringLiteral("privacy-review-delete")));
    // The local deletion starts a pass of its own two seconds on: on a busy machine it can end
    // the request before the screen reader has read the applied line.
    QStringList names;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            names = a.reader->shownNames();
            return shows(names, applied) || shows(names, noRequests);
        },
        ScreenReader::patience))
        << joined(names);
    if (shows(names, applied)) {
        shootSheet(a, QStringLiteral("privacy-requests-applied"), QStringLiteral("Your synced items"));
        // Once the pass has brought the deletion down, the request is done and the word waits
        // in Recently Deleted.
        ASSERT_TRUE(a.reader->press(QStringLiteral("Check for sync updates")));
        EXPECT_TRUE(a.reader->waitForShown(noRequests)) << joined(a.reader->shownNames());
    }
    ASSERT_NO_FATAL_FAILURE(showTab(a, QStringLiteral("Recently Deleted")));
    EXPECT_TRUE(waitForButtonWith(a, written)) << joined(a.reader->shownNames());
    shootSheet(a, QStringLiteral("privacy-recently-deleted"), QStringLiteral("Your synced items"));
    ASSERT_NO_FATAL_FAILURE(showTab(a, QStringLiteral("Synced")));
    EXPECT_TRUE(waitForButtonWith(a, written, false)) << joined(a.reader->shownNames());
}

TEST_F(TwoComputersPrivacy, ASnippetRestoredFromRecentlyDeletedIsBackOnTheOtherComputerAfterItsPass)
{
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    const QString trigger = QStringLiteral("sign off");
    const QString expansion = QStringLiteral("with warm wishes from the harbour");
    const SyncValue snippet(SyncValue::Snippet { trigger, expansion });
    ASSERT_NO_FATAL_FAILURE(bringForward(a));
    ASSERT_NO_FATAL_FAILURE(addSnippet(a, trigger, expansion));
    ASSERT_NO_FATAL_FAILURE(syncAgain(a));
    ASSERT_TRUE(serverHolds(snippet));
    ASSERT_NO_FATAL_FAILURE(syncAgain(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Snippets")));
    ASSERT_TRUE(b.reader->waitForShown(trigger)) << joined(b.reader->shownNames());

    ASSERT_NO_FATAL_FAILURE(openSyncedItems(a));
    ASSERT_NO_FATAL_FAILURE(deleteEverywhere(a, expansion, QStringLiteral("privacy-snippet-delete")));
    ASSERT_TRUE(serverHolds(snippet, true));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Check for sync updates")));
    ASSERT_TRUE(a.reader->waitForShown(noRequests)) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->pressIn(QStringLiteral("Your synced items"), QStringLiteral("Done")));
    ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("Your synced items")));
    ASSERT_NO_FATAL_FAILURE(syncAgain(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Snippets")));
    ASSERT_TRUE(b.reader->waitUntilGone(trigger)) << joined(b.reader->shownNames());

    ASSERT_NO_FATAL_FAILURE(openSyncedItems(a));
    ASSERT_NO_FATAL_FAILURE(showTab(a, QStringLiteral("Recently Deleted")));
    ASSERT_NO_FATAL_FAILURE(restore(a, expansion, QStringLiteral("privacy-review-restore")));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Check for sync updates")));
    EXPECT_TRUE(serverHolds(snippet));

    ASSERT_NO_FATAL_FAILURE(syncAgain(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Snippets")));
    EXPECT_TRUE(b.reader->waitForShown(trigger)) << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("privacy-b-snippet-restored"));
}

TEST_F(TwoComputersPrivacy, AWordEditedJustBeforeItsDeletionIsKeptOnThisComputerThenRemovedFromThere)
{
    const QString spoken = QStringLiteral("tarn ish");
    const QString written = QStringLiteral("tarnish");
    ASSERT_NO_FATAL_FAILURE(keepThenRemoveEditedWord(spoken, written, QStringLiteral("e")));
    ASSERT_TRUE(a.reader->pressIn(QStringLiteral("Your synced items"), QStringLiteral("Done")));
    ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("Your synced items")));
    ASSERT_NO_FATAL_FAILURE(open(a, QStringLiteral("Dictionary")));
    EXPECT_TRUE(a.reader->waitUntilGone(written + QStringLiteral("e"))) << joined(a.reader->shownNames());
}

// Removed from this computer only, the word comes back on the account when it is restored,
// but not here: the synced copy is downloaded by hand.
TEST_F(TwoComputersPrivacy, ASyncedCopyRemovedFromThisComputerOnlyIsDownloadedBackOntoIt)
{
    const QString spoken = QStringLiteral("brem ner");
    const QString written = QStringLiteral("bremner");
    const SyncValue word(SyncValue::Vocabulary { spoken, written });
    ASSERT_NO_FATAL_FAILURE(keepThenRemoveEditedWord(spoken, written, QStringLiteral("s")));
    ASSERT_TRUE(a.reader->pressIn(QStringLiteral("Your synced items"), QStringLiteral("Done")));
    ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("Your synced items")));
    ASSERT_NO_FATAL_FAILURE(setLibrarySync(a, true));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Sync now")));

    ASSERT_TRUE(a.reader->press(syncedItems));
    ASSERT_NO_FATAL_FAILURE(showTab(a, QStringLiteral("Recently Deleted")));
    ASSERT_NO_FATAL_FAILURE(restore(a, QStringLiteral("→ ") + written, QStringLiteral("privacy-review-restore-word")));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Check for sync updates")));
    ASSERT_TRUE(serverHolds(word));

    ASSERT_NO_FATAL_FAILURE(showTab(a, QStringLiteral("Synced")));
    const QString download = QStringLiteral("Download to this device…");
    const QString sheet = QStringLiteral("Download a synced copy");
    const auto opening = [&] {
        ASSERT_TRUE(a.reader->pressIn(QStringLiteral("Your synced items"), download)) << joined(a.reader->shownNames());
        ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("No copy on this device.")));
        ASSERT_TRUE(a.reader->waitForShown(spoken + QStringLiteral("\n→ ") + written)) << joined(a.reader->shownNames());
        shootSheet(a, QStringLiteral("privacy-download"), sheet);
    };
    ASSERT_NO_FATAL_FAILURE(decide(a, sheet, opening, download, QStringLiteral("Download"),
        QStringLiteral("The download could not finish. Close this review, check sync and history retention settings, "
                       "then review the current copies. Saved choices remain available to retry."),
        QStringLiteral("Copy downloaded to this device")));
    shootSheet(a, QStringLiteral("privacy-downloaded"), QStringLiteral("Download a synced copy"));
    ASSERT_TRUE(a.reader->pressIn(QStringLiteral("Download a synced copy"), QStringLiteral("Done")));
    ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("Copy downloaded to this device")));
    ASSERT_TRUE(a.reader->pressIn(QStringLiteral("Your synced items"), QStringLiteral("Done")));
    ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("Your synced items")));
    ASSERT_NO_FATAL_FAILURE(open(a, QStringLiteral("Dictionary")));
    EXPECT_TRUE(a.reader->waitForShown(written)) << joined(a.reader->shownNames());
}

} // namespace
