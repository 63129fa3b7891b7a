/*
 * Tests the removal of history from the library and from the SQLite archive beside it. A removal
 * first writes its request to the privacy file, then a pass deletes the entries, and only then is
 * the request cleared; a pass that fails or is killed can therefore be finished later, by a retry
 * or at the next open. The tests break off this sequence at different points, check which
 * operations are refused while a pass runs or after it failed, and search the files for remains.
 */
#include "LibraryStoreFixture.h"
#include "store/ArchiveError.h"
#include "support/EventLoop.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test::sentences;

namespace {

// Seven days in seconds, 7 × 86,400, to match the sevenDays retention.
constexpr double kWeek = 604'800;

class LibraryStoreHistoryTest : public test::LibraryStoreTest {
protected:
    // Replaces the whole library file, so it has to be called before the store is opened.
    void writeHistory(std::vector<CaptureResult> history, std::map<QUuid, HistorySyncLink> links = {}) const
    {
        LibraryData library;
        library.history = std::move(history);
        library.localHistorySyncLinks = std::move(links);
        writeLibrary(library);
    }

    // The state is left as HistorySyncLink starts it, which these tests count as active; a test
    // that needs a deleted link sets the state itself.
    static HistorySyncLink activeLink()
    {
        HistorySyncLink link;
        link.accountID = QUuid::createUuid();
        link.valueDigest = QString(64, QLatin1Char('a'));
        link.recordDigest = QString(64, QLatin1Char('b'));
        return link;
    }

    // Inserts straight into the archive, past the store's own history methods, so that a test can
    // choose which of the two places holds a row.
    void archive(LibraryStore& store, std::vector<CaptureResult> rows) const
    {
        test::waitFor(store.archive().insert(std::move(rows)));
    }

    // A second connection to the archive, as another process would hold it.
    SQLite::Database archiveConnection() const
    {
        // The archive must exist already: without the create flag, opening a missing file throws.
        return SQLite::Database(QFile::encodeName(files().archive()).toStdString(), SQLite::OPEN_READWRITE);
    }

    // False both when the call returns and when the store gives another error; exceptions of other
    // types pass through.
    static bool refusedAsUnavailable(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const LibraryStoreError& error) {
            return error.libraryError() == LibraryError::unavailable;
        }
        return false;
    }
};

// The pass works through the ids in the order of the set. With the second of three blocked, the
// first is deleted and the pass stops, leaving two rows. The request on disk still names all
// three, so the next pass can finish, and an id whose row is already gone does not trouble it.
TEST_F(LibraryStoreHistoryTest, ARemovalFailingInTheArchiveKeepsTheRequestAndTheNextPassFinishesIt)
{
    auto store = open();
    std::vector<CaptureResult> rows { dictation(QStringLiteral("One")), dictation(QStringLiteral("Two")),
        dictation(QStringLiteral("Three")) };
    archive(*store, rows);
    std::set<QUuid> ids;
    for (const CaptureResult& row : rows)
        ids.insert(row.id);
    // Taken from the set and not from rows, whose order has nothing to do with the random ids.
    const QUuid second = *std::next(ids.begin());
    {
        SQLite::Database db = archiveConnection();
        // Makes SQLite itself refuse the deletion of this one row, so the failure comes in the
        // middle of the pass.
        db.exec("CREATE TRIGGER refuse BEFORE DELETE ON history WHEN old.id = '" + uuidString(second).toStdString()
            + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Only records the request; the pass is started by the retry below.
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::forever, false, ids }));

    EXPECT_THROW(test::waitFor(store->retryHistoryRemoval(clock.date())), ArchiveFailure);
    EXPECT_EQ(store->historyError(), kRemovalPassSentence);
    EXPECT_EQ(privacyOnDisk().deletedIDs, ids);
    EXPECT_EQ(test::waitFor(store->archive().count()), 2) << "the first row stays removed";
    EXPECT_FALSE(store->libraryBusy());
    // After a failed pass the history may still hold entries that were to be removed, so it is not
    // handed out.
    EXPECT_THROW(store->retainedHistory(), LibraryStoreError);

    archiveConnection().exec("DROP TRIGGER refuse");
    test::waitFor(store->retryHistoryRemoval(clock.date()));
    EXPECT_FALSE(store->historyError());
    // With the retention at forever, a finished request leaves the preferences at their default.
    EXPECT_EQ(privacyOnDisk(), HistoryPrivacy {});
    EXPECT_EQ(store->importedCount(), 0);
    EXPECT_EQ(test::waitFor(store->archive().count()), 0);
}

TEST_F(LibraryStoreHistoryTest, AnArchiveLockedByAnotherConnectionFailsThePassUntilItIsReleased)
{
    auto store = open();
    const CaptureResult row = dictation(QStringLiteral("Locked"));
    archive(*store, { row });
    {
        SQLite::Database other = archiveConnection();
        // An immediate transaction takes the write lock at its start, not at its first write.
        // Declared after the connection, it is rolled back before the connection closes.
        SQLite::Transaction hold(other, SQLite::TransactionBehavior::IMMEDIATE);
        EXPECT_THROW(test::waitFor(store->removeHistory(row.id)), ArchiveFailure);
        EXPECT_EQ(store->historyError(), kRemovalPassSentence);
        // The request was written before the archive was touched, so it outlasts the failure and
        // the retry needs no id.
        EXPECT_TRUE(privacyOnDisk().deletedIDs.contains(row.id));
    }
    test::waitFor(store->retryHistoryRemoval(clock.date()));
    EXPECT_EQ(test::waitFor(store->archive().count()), 0);
    EXPECT_EQ(privacyOnDisk(), HistoryPrivacy {});
}

// The privacy file is written first. If that fails, the links must stay unmarked in memory as
// well, or the next ordinary save would carry a deletion that was never recorded.
TEST_F(LibraryStoreHistoryTest, ARequestWhosePrivacyWriteFailsMarksNoLinkForDeletionEverywhere)
{
    const CaptureResult kept = dictation(QStringLiteral("Kept"));
    writeHistory({ kept }, { { kept.id, activeLink() } });
    auto store = open();
    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        EXPECT_THROW(test::waitFor(store->removeHistory(kept.id)), LibraryStoreError);
    }
    EXPECT_FALSE(exists(files().historyPrivacy()));
    EXPECT_FALSE(store->data().localHistorySyncLinks.at(kept.id).deleteEverywhere.value_or(false));
    EXPECT_FALSE(store->historyError()) << "no pass ran";

    // Saves what the store has in memory, so a mark left behind by the failed request would now
    // show on disk.
    test::waitFor(store->commit(store->data()));
    EXPECT_FALSE(libraryOnDisk().localHistorySyncLinks.at(kept.id).deleteEverywhere.value_or(false));
    EXPECT_EQ(libraryOnDisk().history.size(), 1u);
}

// Three entries go, but only one link is marked. The removed one was asked for and its link is
// active; the expired one falls to the retention alone; the last was asked for, but its link is
// already in the deleted state. The marks have to reach the disk together with the shortened
// history.
TEST_F(LibraryStoreHistoryTest, ARemovalMarksActiveLinksInItsOwnCommitAndRetentionNeverDoes)
{
    const CaptureResult removed = dictation(QStringLiteral("Removed"));
    const CaptureResult expired = dictation(QStringLiteral("Expired"), kWeek + 1);
    HistorySyncLink deleted = activeLink();
    deleted.state = HistorySyncLink::State::deleted;
    const CaptureResult alreadyDeleted = dictation(QStringLiteral("Deleted"));
    writeHistory({ removed, alreadyDeleted, expired },
        { { removed.id, activeLink() }, { expired.id, activeLink() }, { alreadyDeleted.id, deleted } });
    // Killed after the request's write: the marks made in memory were lost with the process.
    writePrivacy(HistoryPrivacy { HistoryRetention::sevenDays, false, { removed.id, alreadyDeleted.id } });

    // Opening finds the request and runs its pass, and open() waits for that, so the file can be
    // read at once.
    auto store = open();
    const LibraryData onDisk = libraryOnDisk();
    EXPECT_TRUE(onDisk.history.empty());
    EXPECT_TRUE(onDisk.localHistorySyncLinks.at(removed.id).deleteEverywhere.value_or(false));
    EXPECT_FALSE(onDisk.localHistorySyncLinks.at(expired.id).deleteEverywhere.value_or(false));
    EXPECT_FALSE(onDisk.localHistorySyncLinks.at(alreadyDeleted.id).deleteEverywhere.value_or(false));
}

TEST_F(LibraryStoreHistoryTest, DeletingAllMarksEveryActiveLinkOfTheHistory)
{
    const CaptureResult a = dictation(QStringLiteral("A"));
    const CaptureResult b = dictation(QStringLiteral("B"));
    writeHistory({ a, b }, { { a.id, activeLink() }, { b.id, activeLink() } });
    auto store = open();
    // No id means the whole history. The links stay in the library after their entries are gone,
    // since they carry the mark.
    test::waitFor(store->removeHistory(std::nullopt));
    for (const QUuid& id : { a.id, b.id })
        EXPECT_TRUE(libraryOnDisk().localHistorySyncLinks.at(id).deleteEverywhere.value_or(false));
    EXPECT_TRUE(libraryOnDisk().history.empty());
    EXPECT_EQ(privacyOnDisk(), HistoryPrivacy {});
}

// Looks for the marker word wherever a removed text could linger: in the library, in a temporary
// file cut short, in free space of the archive and in its journal.
TEST_F(LibraryStoreHistoryTest, ARichRowThatReplacedAPlainOneLeavesNoCopyOnceRemoved)
{
    const QByteArray marker = "zebracrossingmarker";
    CaptureResult plainRow { QUuid::createUuid(), QString::fromLatin1(marker), clock.date() - 10 };
    // The same id as the plain row, so inserting it later replaces that row instead of adding one.
    CaptureResult richRow = plainRow;
    richRow.originalText = QStringLiteral("first recognised ") + QString::fromLatin1(marker);
    richRow.cleanupState = QStringLiteral("cleaned");
    writeHistory({ richRow });
    writeRaw(libraryFolder() + QStringLiteral("/.mac-library.json.Ab3xYz"), contents(libraryPath()));

    auto store = open();
    EXPECT_FALSE(exists(libraryFolder() + QStringLiteral("/.mac-library.json.Ab3xYz")))
        << "a write cut short is cleared at load";
    // Planted after loading has cleared the first, so this one is left for the removal pass.
    writeRaw(libraryFolder() + QStringLiteral("/.mac-library.json.Qw9erT"), contents(libraryPath()));
    // Among other rows, so that the cell the update moves out of stays free space in the page.
    std::vector<CaptureResult> rows;
    for (int n = 0; n < 8; ++n)
        rows.push_back(dictation(QStringLiteral("filler %1").arg(n)));
    // Places the plain row fifth of nine, with four fillers on either side.
    rows.insert(rows.begin() + 4, plainRow);
    archive(*store, rows);
    archive(*store, { richRow });

    test::waitFor(store->removeHistory(richRow.id));
    EXPECT_EQ(filesHolding(marker), QStringList {});
    EXPECT_FALSE(exists(files().archive() + QStringLiteral("-journal")));
}

// A leftover is cleared only if it is a regular file named with a leading dot, one of the store's
// file names and a suffix of six characters. The files to be kept miss one condition apiece:
// "short" has five characters, ".other.json" is not a file of the store, and the last has no
// leading dot. Link00 has the right name but is a link.
TEST_F(LibraryStoreHistoryTest, OnlyTheStoresOwnRegularLeftoversAreCleared)
{
    auto store = open();
    ASSERT_TRUE(test::waitFor(store->save()));
    const QString folder = libraryFolder() + QLatin1Char('/');
    const QString target = folder + QStringLiteral("keep-me");
    writeRaw(target, "kept");
    ASSERT_EQ(QFile::link(target, folder + QStringLiteral(".mac-library.json.Link00")), true);
    for (const char* name : { ".mac-library.json.history-privacy.a1B2c3", ".mac-library.json.pending.zzzzzz" })
        writeRaw(folder + QLatin1String(name), "leftover");
    for (const char* name : { ".mac-library.json.short", ".other.json.abcdef", "mac-library.json.abcdef" })
        writeRaw(folder + QLatin1String(name), "someone else's");

    test::waitFor(store->retryHistoryRemoval(clock.date()));
    EXPECT_FALSE(exists(folder + QStringLiteral(".mac-library.json.history-privacy.a1B2c3")));
    EXPECT_FALSE(exists(folder + QStringLiteral(".mac-library.json.pending.zzzzzz")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral(".mac-library.json.Link00")).isSymLink()) << "links are left alone";
    // Following the link and deleting its target would be as wrong as deleting the link.
    EXPECT_EQ(contents(target), "kept");
    for (const char* name : { ".mac-library.json.short", ".other.json.abcdef", "mac-library.json.abcdef" })
        EXPECT_TRUE(exists(folder + QLatin1String(name))) << name;
}

// Declared ahead because PassCase names the class in its function type, while the class needs
// PassCase as its parameter.
class RemovalPassTest;

// One removal pass, from the state its setup leaves; the revision and count it publishes.
struct PassCase {
    const char* name;
    std::function<void(RemovalPassTest&, LibraryStore&)> run;
    // Compared with the revision itself, which works because a newly opened store starts at 0.
    qint64 revisionRise;
    qint64 importedCount;
    std::vector<const char*> archiveKept;
    std::vector<const char*> libraryKept;
};

class RemovalPassTest : public LibraryStoreHistoryTest, public ::testing::WithParamInterface<PassCase> {
public:
    // Public, like the names below, because the functions of the cases are not members and could
    // not reach the protected ones.
    CaptureResult row(const char* text, double age = 0) const { return dictation(QString::fromLatin1(text), age); }
    using LibraryStoreHistoryTest::clock;
    using LibraryStoreHistoryTest::contents;
    using LibraryStoreHistoryTest::exists;
    using LibraryStoreHistoryTest::files;
    using LibraryStoreHistoryTest::privacyOnDisk;

protected:
    // Sorted, so that the comparison does not depend on the order in which rows come back.
    template <class Captures> static std::vector<QString> texts(const Captures& captures)
    {
        std::vector<QString> out;
        for (const CaptureResult& capture : captures)
            out.push_back(capture.text.toString());
        std::sort(out.begin(), out.end());
        return out;
    }
    // For a list of names both overloads match equally well, and the one that is not a template is
    // chosen.
    static std::vector<QString> texts(const std::vector<const char*>& names)
    {
        std::vector<QString> out(names.begin(), names.end());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Runs one case on a new store and checks both what the pass published and what it left. The files
// are looked at only where they exist, since a pass with nothing to do makes neither.
TEST_P(RemovalPassTest, PublishesRevisionAndCount)
{
    const PassCase& c = GetParam();
    auto store = open();
    c.run(*this, *store);
    EXPECT_EQ(store->historyRevision(), c.revisionRise);
    EXPECT_EQ(store->importedCount(), c.importedCount);
    EXPECT_FALSE(store->historyError());
    EXPECT_FALSE(store->libraryBusy());
    // A finished pass may leave a retention in this file, but no request.
    if (exists(files().historyPrivacy())) {
        EXPECT_FALSE(privacyOnDisk().deleteAll);
        EXPECT_TRUE(privacyOnDisk().deletedIDs.empty());
    }
    if (exists(files().archive()))
        EXPECT_EQ(texts(test::waitFor(store->archive().page(QString(), 0, -1))), texts(c.archiveKept));
    else
        EXPECT_TRUE(c.archiveKept.empty());
    EXPECT_EQ(texts(store->data().history), texts(c.libraryKept));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovalPassTest,
    ::testing::Values(PassCase { "ArchiveOnlyRemoval",
                          [](RemovalPassTest& self, LibraryStore& store) {
                              // The first pass only counts the two rows and the second removes
                              // one, so the revision rises twice and the count ends at 2 − 1 = 1.
                              const CaptureResult gone = self.row("gone");
                              test::waitFor(store.archive().insert({ gone, self.row("stays") }));
                              test::waitFor(store.retryHistoryRemoval(self.clock.date()));
                              ASSERT_EQ(store.importedCount(), 2);
                              test::waitFor(store.removeHistory(gone.id));
                          },
                          2, 1, { "stays" }, {} },
        PassCase { "DeleteAllOnAnEmptyArchive",
            [](RemovalPassTest& self, LibraryStore& store) {
                // Inserting no rows still makes the archive, so the pass meets an empty one
                // instead of none.
                test::waitFor(store.archive().insert({}));
                store.upsertCapture(self.row("in library"), false);
                test::waitFor(store.removeHistory(std::nullopt));
            },
            1, 0, {}, {} },
        PassCase { "NothingPendingWritesNothing",
            [](RemovalPassTest& self, LibraryStore& store) {
                store.upsertCapture(self.row("kept"), false);
                ASSERT_TRUE(test::waitFor(store.save()));
                // Taken after the save, so that any rewrite by the pass would show as a
                // difference.
                const QByteArray library = self.contents(self.files().library());
                test::waitFor(store.retryHistoryRemoval(self.clock.date()));
                EXPECT_FALSE(self.exists(self.files().archive())) << "counting makes no archive";
                EXPECT_FALSE(self.exists(self.files().historyPrivacy()));
                EXPECT_EQ(self.contents(self.files().library()), library);
            },
            0, 0, {}, { "kept" } },
        PassCase { "SevenDaysKeepsARowExactlyAtTheCutoff",
            [](RemovalPassTest& self, LibraryStore& store) {
                // The manual clock stands still, so the ages are exact: 604,800 seconds is kept
                // and 604,800.5 is removed. Two of the three archived rows remain, and the library
                // follows the same limit.
                test::waitFor(store.archive().insert(
                    { self.row("at cutoff", kWeek), self.row("past cutoff", kWeek + 0.5), self.row("new") }));
                store.upsertCapture(self.row("library old", kWeek + 1), false);
                store.upsertCapture(self.row("library at cutoff", kWeek), false);
                test::waitFor(store.setHistoryRetention(HistoryRetention::sevenDays));
                EXPECT_EQ(self.privacyOnDisk().retention, HistoryRetention::sevenDays);
            },
            1, 2, { "at cutoff", "new" }, { "library at cutoff" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryStoreHistoryTest, RemovalAndRetentionDuringAPassAreRefusedAndWriteNothing)
{
    const CaptureResult first = dictation(QStringLiteral("First"));
    const CaptureResult second = dictation(QStringLiteral("Second"));
    writeHistory({ first, second });
    auto store = open();

    // The pass holds the store as soon as the call returns, before the event loop has run, so the
    // calls below meet a busy store.
    auto running = store->removeHistory(first.id);
    ASSERT_TRUE(store->libraryBusy());
    EXPECT_TRUE(refusedAsUnavailable([&] { test::waitFor(store->removeHistory(second.id)); }));
    EXPECT_TRUE(refusedAsUnavailable([&] { test::waitFor(store->setHistoryRetention(HistoryRetention::sevenDays)); }));
    EXPECT_TRUE(refusedAsUnavailable([&] { test::waitFor(store->retryHistoryRemoval(clock.date())); }));
    // Guarded operations of the rest of the store refuse too while the pass holds the store.
    EXPECT_TRUE(refusedAsUnavailable([&] { test::waitFor(store->importedHistoryPage(QString(), 0)); }));
    EXPECT_TRUE(refusedAsUnavailable([&] { test::waitFor(store->usageSummary()); }));
    // Queued behind the request's write, before the pass takes its next turn.
    auto latest = store->loadLatestLibrary(false);
    // These calls are let in and meet the pass only when their turn comes. The first two are then
    // refused, while learning answers notLearned without an exception.
    auto priority = store->setSpeechPriority(QUuid::createUuid());
    auto learned = store->learnCorrectedWords(QStringLiteral("Zyxqua"), false);
    EXPECT_TRUE(refusedAsUnavailable([&] { test::waitFor(latest); }));
    EXPECT_TRUE(refusedAsUnavailable([&] { test::waitFor(priority); }));
    EXPECT_EQ(test::waitFor(learned), LearnedSpellingOutcome::notLearned);

    test::waitFor(running);
    EXPECT_FALSE(store->libraryBusy());
    // Only the running removal has taken effect: the second entry is there, and the default
    // preferences show that the refused retention was not recorded.
    ASSERT_EQ(libraryOnDisk().history.size(), 1u);
    EXPECT_EQ(libraryOnDisk().history.front().id, second.id);
    EXPECT_EQ(privacyOnDisk(), HistoryPrivacy {});
}

TEST_F(LibraryStoreHistoryTest, APageRequestQueuedBeforeARemovalIsRefused)
{
    auto store = open();
    std::vector<CaptureResult> rows;
    // Enough rows for ArchiveGate to stop the scan part of the way.
    for (int n = 0; n < 300; ++n)
        rows.push_back(dictation(QStringLiteral("Archived %1").arg(n)));
    archive(*store, rows);
    // Declared outside the block, so that the tasks outlive the gate and can be awaited after it
    // opens.
    std::optional<QCoro::Task<std::vector<CaptureResult>>> page;
    std::optional<QCoro::Task<void>> removal;
    {
        test::ArchiveGate gate(store->archive());
        // The page is asked for first and waits behind the gate. The removal then takes hold of
        // the store, so when the gate opens the page must be refused instead of showing a row that
        // is about to go.
        page.emplace(store->importedHistoryPage(QString(), 0));
        removal.emplace(store->removeHistory(rows.front().id));
    }
    EXPECT_TRUE(refusedAsUnavailable([&] { test::waitFor(*page); }));
    test::waitFor(*removal);
    // Of the 300 texts only the first contains "Archived 0" (the tenth after it reads "Archived
    // 10"), so an empty page means that row is gone.
    EXPECT_EQ(test::waitFor(store->importedHistoryPage(QStringLiteral("Archived 0"), 0)).size(), 0u);
}

TEST_F(LibraryStoreHistoryTest, WaitingForTheWritesAlsoWaitsForARunningPass)
{
    auto store = open();
    std::vector<CaptureResult> rows;
    for (int n = 0; n < 300; ++n)
        rows.push_back(dictation(QStringLiteral("Archived %1").arg(n)));
    archive(*store, rows);
    std::optional<QCoro::Task<void>> removal;
    std::optional<QCoro::Task<void>> finished;
    {
        test::ArchiveGate gate(store->archive());
        removal.emplace(store->removeHistory(rows.front().id));
        finished.emplace(store->writesFinished());
        // Runs the event loop until the request is recorded; from then on the pass can only be
        // waiting for the gated archive.
        while (!store->privacy().deletedIDs.contains(rows.front().id))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Two more turns give the waiting task the chance to finish too early, which the next
        // check would catch.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(finished->isReady()) << "the pass still waits for the archive";
    }
    test::waitFor(*finished);
    // Not awaited separately: it must be complete by the time the writes are reported finished.
    EXPECT_TRUE(removal->isReady());
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(LibraryStoreHistoryTest, RetainedHistoryFollowsTheRetentionAndRefusesAfterAFailedPass)
{
    const CaptureResult recent = dictation(QStringLiteral("Recent"));
    const CaptureResult old = dictation(QStringLiteral("Old"), kWeek + 5);
    writeHistory({ recent, old });
    auto store = open();
    clock.advance(Seconds(10));
    // Records the retention without running a pass, so the old entry is still stored and
    // retainedHistory has to leave it out by itself.
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::sevenDays, false, {} }));
    ASSERT_EQ(store->retainedHistory().size(), 1u);
    EXPECT_EQ(store->retainedHistory().front().id, recent.id);

    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        // The pass has to drop the old entry from the library file, which the read-only folder
        // prevents.
        EXPECT_THROW(test::waitFor(store->retryHistoryRemoval(clock.date())), LibraryStoreError);
    }
    EXPECT_EQ(store->historyError(), kRemovalPassSentence) << "the pass's sentence replaces the pruning's";
    EXPECT_TRUE(refusedAsUnavailable([&] { store->retainedHistory(); }));
    // Once a pass succeeds the history can be read again, without the need for a new store.
    test::waitFor(store->retryHistoryRemoval(clock.date()));
    EXPECT_EQ(store->retainedHistory().size(), 1u);
}

} // namespace
