// Dictation history between two computers of one account, used as a person uses them: history
// turned on, existing dictations queued or chosen, passes on each computer, and a pause that
// outlives a restart.

#include "TwoComputers.h"

#include "runtime/UserDefaults.h"
#include "store/ImportedHistory.h"
#include "store/LibraryEncoder.h"
#include "store/LibraryFiles.h"
#include "support/EventLoop.h"
#include "sync/client/SyncPauseMemory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Seeds a computer's home on disk as an earlier run would have left it, starts the real programs
// on those homes, then drives them through each one's screen reader. Results are judged in two
// places: on the screens, and in the loopback server's records, which the test reads directly.
// Seeding has to come before the program starts, so the keep and remember helpers run ahead of
// signInBoth. An ASSERT leaves only the helper it stands in, so callers wrap the void helpers in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
class TwoComputersHistory : public TwoComputersEndToEnd {
protected:
    // Made on this computer some minutes ago, newest first as the library keeps them.
    std::vector<CaptureResult> dictations(const QStringList& texts) const
    {
        std::vector<CaptureResult> made;
        for (qsizetype index = 0; index < texts.size(); ++index) {
            CaptureResult capture;
            // A fresh id for each capture, so the recent and imported lists built by separate
            // calls never collide.
            capture.id = QUuid::createUuid();
            capture.text = texts[index];
            // Differs from the text by a trailing " um", so an exact match on the text fails if
            // the uncleaned wording turns up in its place.
            capture.originalText = StoredText(texts[index] + QStringLiteral(" um"));
            // The first text is dated 600 seconds back, the second 1200, the third 1800: list
            // order is therefore newest first.
            capture.createdAt = clock.date() - 600.0 * double(index + 1);
            capture.cleanupState = QStringLiteral("cleaned");
            made.push_back(capture);
        }
        return made;
    }

    // The library file as the program left it at an earlier run.
    static void keepRecent(const Computer& computer, std::vector<CaptureResult> history)
    {
        LibraryData library;
        library.history = SharedList<CaptureResult>(std::move(history));
        Result<EncodedLibrary, JsonWriteError> encoded = LibraryEncoder().encode(library, false);
        // Stops before the write, so a failed encoding leaves no library file behind, and the
        // caller's ASSERT_NO_FATAL_FAILURE ends the test.
        ASSERT_TRUE(encoded.ok());
        LibraryFiles::write(computer.home.libraryFile(), encoded.value().joined());
    }

    // An archive imported at an earlier run.
    static void keepImported(const Computer& computer, std::vector<CaptureResult> captures)
    {
        // The archive's path is derived from the library file's, so both belong to the same home.
        ImportedHistory archive(LibraryFiles(computer.home.libraryFile()).archive());
        const qint64 inserted = test::waitFor(archive.insert(captures));
        // The inserted count must equal the number given: a capture that was skipped would
        // otherwise surface much later as a wrong "Imported (3)".
        ASSERT_EQ(inserted, qint64(captures.size()));
    }

    // This computer offered its existing history once already, at an earlier run.
    static void rememberBackfilled(const Computer& computer)
    {
        UserDefaults defaults(computer.home.defaultsFile());
        // The key is made from the account that the fixture's email signs in to; the mark has to
        // be for that same account to count at sign-in.
        defaults.setBoolean(SyncPauseMemory::backfilledKey(LoopbackAuth::accountOf(email)), true);
    }

    // "Sync now", also from the Sync screen itself.
    void passNow(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(openSync(computer));
        // Returns once the button is pressed, not when the pass ends. Callers wait for an outcome
        // themselves, on the server or on the other computer's page.
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Sync now"))) << joined(computer.reader->shownNames());
    }

    // The history row's "Turn on", on until the row offers its pause.
    void turnOnHistory(Computer& computer)
    {
        // Leaves the Sync screen open and in front, which lets a test press the screen's other
        // buttons straight afterwards.
        ASSERT_NO_FATAL_FAILURE(openSync(computer));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Turn on history sync")))
            << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("Pause history sync")))
            << joined(computer.reader->shownNames());
    }

    // Clicks the middle of the sidebar row with the mouse, since the row offers a screen reader
    // only a toggle, and takes "History source" as the sign that the page has changed.
    void openDictation(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        const std::optional<QPoint> row = computer.reader->centreOf(QStringLiteral("Dictation"), ATSPI_ROLE_CHECK_BOX);
        ASSERT_TRUE(row) << joined(computer.reader->shownNames());
        desktop.click(row->x(), row->y());
        ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("History source")))
            << joined(computer.reader->shownNames());
    }

    // The Sync screen scrolled by the wheel until its status lines and "Sync now" show.
    void scrollToStatus(Computer& computer)
    {
        // The wheel acts where the pointer is, so the scroll is aimed at a heading inside the Sync
        // screen. The button's position beforehand is kept to tell when the scroll has taken
        // effect.
        const std::optional<QPoint> over = computer.reader->centreOf(QStringLiteral("Dictation history"));
        const std::optional<QPoint> before = computer.reader->centreOf(QStringLiteral("Sync now"));
        ASSERT_TRUE(over && before) << joined(computer.reader->shownNames());
        desktop.scrollDown(over->x(), over->y(), 10);
        // Each look asks with a zero wait and leaves the patience to the outer loop. The position
        // must change, so this needs a screen with room left to scroll.
        ASSERT_TRUE(processEventsUntil(
            [&] { return computer.reader->centreOf(QStringLiteral("Sync now"), ATSPI_ROLE_INVALID, 0) != before; },
            ScreenReader::patience));
    }

    // Until the account's records on the server hold the dictation's text as an active item.
    bool serverHoldsDictation(const QString& text)
    {
        return processEventsUntil(
            [&] {
                // Taken anew at each look, so records that arrive during the wait are seen, while
                // the loop runs over a copy that does not change under it.
                const SyncServerModel model = syncServer.model();
                for (const auto& [id, record] : model.records()) {
                    // A deleted record with the same text does not count as held.
                    if (!record.isActive())
                        continue;
                    // Null for words, snippets and the other kinds of value, which are passed
                    // over.
                    const auto* dictation = std::get_if<SyncValue::Dictation>(&record.value()->payload());
                    if (dictation && dictation->text == text)
                        return true;
                }
                return false;
            },
            ScreenReader::patience);
    }

    // Every dictation record the server holds, by text.
    QStringList serverDictations()
    {
        // One look without waiting: an empty list means only that nothing has arrived so far. A
        // text held by two records is listed twice, so comparing the size also catches duplicates.
        QStringList texts;
        const SyncServerModel model = syncServer.model();
        for (const auto& [id, record] : model.records()) {
            if (const auto* dictation = std::get_if<SyncValue::Dictation>(&record.value()->payload()))
                texts << dictation->text;
        }
        return texts;
    }
};

TEST_F(TwoComputersHistory, HistoryTurnedOnQueuesTheDictationsAlreadyThereAndTheOtherComputerShowsThem)
{
    const QStringList texts { QStringLiteral("the heron left the pier at dawn"),
        QStringLiteral("ferry times for the island crossing") };
    ASSERT_NO_FATAL_FAILURE(keepRecent(a, dictations(texts)));
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    ASSERT_NO_FATAL_FAILURE(openDictation(b));
    // The baseline for the end of the test: the same text must be missing here for its later
    // appearance to prove anything.
    EXPECT_FALSE(b.reader->shownNames().contains(texts[0]));
    shoot(b, QStringLiteral("history-b-dictation-before"));

    ASSERT_NO_FATAL_FAILURE(openSync(a));
    ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("Turn on history sync")))
        << "history waits for the person's own yes" << joined(a.reader->shownNames());
    // Being signed in sends no dictations by itself; the two seeded ones stay on A until the
    // button is pressed.
    EXPECT_TRUE(serverDictations().isEmpty());
    ASSERT_NO_FATAL_FAILURE(turnOnHistory(a));
    // Queued at once; the pass that a local change nudges may already be sending them.
    const QString pending = QStringLiteral("2 changes waiting to sync");
    bool shown = false;
    // Either sight ends the wait: the line with both changes pending, or both dictations already
    // on the server. If the line was missed and only one has arrived, the count is 1 against 2 and
    // the loop looks again.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            shown = a.reader->waitForShown(pending, ATSPI_ROLE_INVALID, 0);
            return shown || serverDictations().size() == texts.size();
        },
        ScreenReader::patience))
        << joined(a.reader->shownNames());
    // The pending line can be gone before it is ever read, so its screenshot is taken only when it
    // was seen, and missing it is no failure.
    if (shown) {
        ASSERT_NO_FATAL_FAILURE(scrollToStatus(a));
        shoot(a, QStringLiteral("history-a-sync-pending"));
    }
    ASSERT_NO_FATAL_FAILURE(passNow(a));
    for (const QString& text : texts)
        EXPECT_TRUE(serverHoldsDictation(text)) << text.toStdString();
    ASSERT_TRUE(a.reader->waitUntilGone(pending)) << joined(a.reader->shownNames());

    // Receiving history is this computer's own choice too.
    ASSERT_NO_FATAL_FAILURE(turnOnHistory(b));
    ASSERT_NO_FATAL_FAILURE(passNow(b));
    ASSERT_NO_FATAL_FAILURE(openDictation(b));
    for (const QString& text : texts)
        EXPECT_TRUE(b.reader->waitForShown(text)) << text.toStdString() << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("history-b-dictation-after"));
}

TEST_F(TwoComputersHistory, DictationsChosenOnTheSheetsReachTheOtherComputerAndTheRestStayLocal)
{
    const std::vector<CaptureResult> recent
        = dictations({ QStringLiteral("notes on the orchard survey"), QStringLiteral("reminder about the kiln") });
    const std::vector<CaptureResult> imported = dictations({ QStringLiteral("imported letter to the harbour office"),
        QStringLiteral("imported shopping list for the cabin"), QStringLiteral("imported draft of the toast") });
    ASSERT_NO_FATAL_FAILURE(keepRecent(a, recent));
    ASSERT_NO_FATAL_FAILURE(keepImported(a, imported));
    // Without this mark, turning history on would queue both recent dictations, as in the test
    // above, and the choice on the sheet would prove nothing.
    ASSERT_NO_FATAL_FAILURE(rememberBackfilled(a));
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    ASSERT_NO_FATAL_FAILURE(turnOnHistory(a));
    EXPECT_TRUE(serverDictations().isEmpty()) << "the history was offered at an earlier run";

    ASSERT_TRUE(a.reader->press(QStringLiteral("Choose recent history…"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("Choose recent history"))) << joined(a.reader->shownNames());
    const QString chosenRecent = recent[1].text.toString();
    // Waits for the row that is not chosen too, so the sheet is known to list both before one is
    // picked.
    ASSERT_TRUE(a.reader->waitForShown(recent[0].text.toString())) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->press(chosenRecent)) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->waitForDescription(chosenRecent, QStringLiteral("Selected")));
    shootSheet(a, QStringLiteral("history-a-choose-recent"));
    // The count is part of the button's name, so finding it also proves that exactly one row is
    // selected.
    ASSERT_TRUE(a.reader->press(QStringLiteral("Sync selected (1)…"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("Sync this selected dictation?")));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Queue for sync"))) << joined(a.reader->shownNames());
    // The first sheet has to be gone before the button for the second one is pressed on the screen
    // beneath.
    ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("Choose recent history"))) << joined(a.reader->shownNames());

    ASSERT_TRUE(a.reader->press(QStringLiteral("Choose imported history…"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("Choose imported history"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->waitForShown(imported[2].text.toString())) << joined(a.reader->shownNames());
    for (const CaptureResult& capture : { imported[0], imported[1] }) {
        ASSERT_TRUE(a.reader->press(capture.text.toString())) << joined(a.reader->shownNames());
        ASSERT_TRUE(a.reader->waitForDescription(capture.text.toString(), QStringLiteral("Selected")));
    }
    shootSheet(a, QStringLiteral("history-a-choose-imported"));
    // Two, not three: the recent dictation queued from the other sheet is not counted here.
    ASSERT_TRUE(a.reader->press(QStringLiteral("Sync selected (2)…"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("Sync 2 selected dictations?")));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Queue for sync"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->waitUntilGone(QStringLiteral("Choose imported history"))) << joined(a.reader->shownNames());

    ASSERT_NO_FATAL_FAILURE(passNow(a));
    const QStringList chosen { chosenRecent, imported[0].text.toString(), imported[1].text.toString() };
    for (const QString& text : chosen)
        EXPECT_TRUE(serverHoldsDictation(text)) << text.toStdString();
    // The loop above proves the three chosen texts are there; the count proves nothing else is.
    // Five were seeded, so one recent and one imported dictation must be absent.
    EXPECT_EQ(serverDictations().size(), chosen.size()) << "the dictations left unchosen stay on A";
    ASSERT_NO_FATAL_FAILURE(openDictation(a));
    EXPECT_TRUE(a.reader->waitForShown(QStringLiteral("Imported (3)"))) << "chosen imports stay in Imported here";

    // A has no copy of the archive on B to file them under, so they join B's recent history.
    ASSERT_NO_FATAL_FAILURE(turnOnHistory(b));
    ASSERT_NO_FATAL_FAILURE(passNow(b));
    ASSERT_NO_FATAL_FAILURE(openDictation(b));
    for (const QString& text : chosen)
        EXPECT_TRUE(b.reader->waitForShown(text)) << text.toStdString() << joined(b.reader->shownNames());
    EXPECT_TRUE(b.reader->waitForShown(QStringLiteral("Imported (0)")));
    // A single look is enough for the absences, because the waits above have already seen all the
    // chosen dictations arrive.
    const QStringList shownOnB = b.reader->shownNames();
    EXPECT_FALSE(shownOnB.contains(recent[0].text.toString()));
    EXPECT_FALSE(shownOnB.contains(imported[2].text.toString()));
    shoot(b, QStringLiteral("history-b-dictation-chosen"));
}

// Needs only A; B's program is never started.
TEST_F(TwoComputersHistory, AHistoryPauseConfirmedByItsPassHoldsAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(launch(a));
    ASSERT_NO_FATAL_FAILURE(signIn(a));
    ASSERT_NO_FATAL_FAILURE(turnOnHistory(a));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Pause history sync"))) << joined(a.reader->shownNames());
    // Unconfirmed, the row offers "Retry pause"; its pass confirms it and the row offers "Turn on".
    ASSERT_TRUE(a.reader->waitForShown(QStringLiteral("Turn on history sync"))) << joined(a.reader->shownNames());
    EXPECT_FALSE(a.reader->shownNames().contains(QStringLiteral("Pause not confirmed")));
    shoot(a, QStringLiteral("history-a-paused"));

    a.program->terminate();
    // The old program must have exited before the next starts, so that two never run on the same
    // home.
    ASSERT_TRUE(a.program->waitForExit(ScreenReader::patience));
    // The same home is used again and nobody signs in a second time, so the account has to survive
    // the restart along with the pause.
    ASSERT_NO_FATAL_FAILURE(launch(a));
    ASSERT_NO_FATAL_FAILURE(openSync(a));
    EXPECT_TRUE(a.reader->waitForShown(QStringLiteral("Turn on history sync"))) << joined(a.reader->shownNames());
    EXPECT_TRUE(a.reader->waitForShown(QStringLiteral("Pause library sync"))) << "the other scopes stay on";
    // Read after both expected rows have been waited for, so the absences below are not just a
    // screen still filling.
    const QStringList shown = a.reader->shownNames();
    EXPECT_FALSE(shown.contains(QStringLiteral("Pause history sync")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Pause not confirmed")));
    shoot(a, QStringLiteral("history-a-paused-after-restart"));
}

} // namespace
