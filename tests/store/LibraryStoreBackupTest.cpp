/*
 * Takes libraries through export and restore and checks what arrives, what is refused and what
 * survives a failure. A restore puts the backup's dictations in the archive and merges the rest
 * into the library; meanwhile a marker file ties the store to that one backup. The marker outlives
 * the store object, so a reopened store still reports the unfinished restore and accepts only the
 * same file until it is finished or forgotten. Faults, and a child process killed midway, leave
 * restores at different stages for the same checks.
 */
#include "LibraryStoreFixture.h"
#include "runtime/Background.h"
#include "store/ArchiveError.h"
#include "store/BackupFailureSentence.h"
#include "store/LibraryBackup.h"
#include "store/LibraryImportFile.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

#include <sys/wait.h>

using namespace cantomelle;
using namespace cantomelle::test::sentences;

namespace {

const QString kInvalidSentence
    = QStringLiteral("This file is not a supported Cantomelle library backup. Nothing was restored.");
const QString kTooLargeSentence = QStringLiteral("Choose a Cantomelle backup between 1 byte and 150 MB.");
// Tells a restore that stopped partway from one refused at the start, whose sentences say that
// nothing was restored.
const QString kPartialSentence = QStringLiteral(
    "Restore couldn\u2019t finish. Existing entries and the backup file are kept. Some imported history may have "
    "been added; retrying this backup will not duplicate it.");
const QString kEarlierRestoreSentence
    = QStringLiteral("A library restore did not finish. Retry the same backup to complete it, or choose Forget "
                     "unfinished restore to restore another one. Nothing was restored from this file.");

// Every worker thread kept busy until release: work started meanwhile waits its turn, so a
// store operation cannot end inside its own call however soon a free worker would finish it.
class WorkersHeld {
public:
    // Each job sleeps until m_open is set. A job still queued at that time finds it set once it
    // starts and ends at once, so no job depends on having heard the notification.
    WorkersHeld()
    {
        // More than the pool has threads: the rest wait in its queue ahead of later work.
        for (int i = 0; i < 64; ++i) {
            // The job keeps a pointer to this object, which therefore has to stay in place until
            // the last job has ended; release waits for that.
            auto hold = [this] {
                std::unique_lock lock(m_mutex);
                m_released.wait(lock, [this] { return m_open; });
            };
            m_holds.push_back(runInBackground(std::move(hold)));
        }
    }
    // Also runs when a test leaves early, so no worker stays asleep on a mutex that is about to
    // go.
    ~WorkersHeld() { release(); }
    // May be called twice, by the test and then by the destructor. The first call takes the jobs
    // out of the list, so the second has none to wait for.
    void release()
    {
        {
            // The flag changes under the lock, since a worker between its check and its sleep
            // would otherwise miss the notification.
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
        for (QCoro::Task<void>& hold : std::exchange(m_holds, {}))
            test::waitFor(hold);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
    std::vector<QCoro::Task<void>> m_holds;
};

class LibraryStoreBackupTest : public test::LibraryStoreTest {
protected:
    // A library with something of every kind, and two dictations in its archive.
    std::unique_ptr<LibraryStore> filledStore()
    {
        // The library file is written before the store opens, because opening is what reads it;
        // the archive rows go in through the open store. The dictations are 10 and 20 seconds old
        // in the library, 500 and 600 in the archive. The ids are new in each call.
        LibraryData library;
        library.history = { dictation(QStringLiteral("Recent one"), 10), dictation(QStringLiteral("Recent two"), 20) };
        library.words = { WordEntry { QUuid::createUuid(), QStringLiteral("kubernetes"), QStringLiteral("Kubernetes") } };
        Snippet address;
        address.id = QUuid::createUuid();
        address.phrase = QStringLiteral("my address");
        address.text = QStringLiteral("1 Main Street");
        library.snippets = { address };
        SavedNote note;
        note.id = QUuid::createUuid();
        note.title = QStringLiteral("Stand-up");
        note.body = QStringLiteral("Ship it");
        note.createdAt = clock.date() - 100;
        note.updatedAt = clock.date() - 50;
        library.notes = { note };
        library.scratchpad = QStringLiteral("Remember the milk");
        writeLibrary(library);
        auto store = open();
        test::waitFor(store->archive().insert(
            { dictation(QStringLiteral("Archived one"), 500), dictation(QStringLiteral("Archived two"), 600) }));
        return store;
    }

    // The store of another computer, in a folder of its own.
    std::unique_ptr<LibraryStore> otherStore()
    {
        // Shares the notifications, the checker and the defaults with the fixture's own store;
        // only the library path differs. The wait lets the writes begun by opening end before a
        // test looks at the files.
        auto store = std::make_unique<LibraryStore>(otherLibrary(), notifications, checker, *defaults);
        test::waitFor(store->writesFinished());
        return store;
    }
    QString otherLibrary() const { return m_other.file(QStringLiteral("Cantomelle/mac-library.json")); }

    QString backupFile(const QByteArray& bytes)
    {
        // The counter gives each backup a name of its own, so a test can keep several side by
        // side.
        const QString path = m_files.file(QStringLiteral("backup-%1.json").arg(++m_backups));
        writeRaw(path, bytes);
        return path;
    }

    static std::vector<CaptureResult> archiveRows(LibraryStore& store)
    {
        // With -1 for the count the rows are not cut into pages, so libraries of thousands of
        // dictations can be compared as a whole.
        return test::waitFor(store.archive().page(QString(), 0, -1));
    }

    // As sets, two lists compare equal whatever their order. Repeated ids collapse into one, so a
    // test that cares about duplicates has to look at a count as well.
    template <class Captures> static std::set<QUuid> ids(const Captures& captures)
    {
        std::set<QUuid> out;
        for (const CaptureResult& capture : captures)
            out.insert(capture.id);
        return out;
    }

    // What the restore threw, as the user reads it.
    static std::optional<QString> restoreFailure(LibraryStore& store, const QString& path)
    {
        // No value means the restore went through. Whatever was thrown goes through the same
        // function that words it for the user, so tests compare sentences and not error types.
        try {
            test::waitFor(store.restoreBackup(path));
        } catch (...) {
            return backupFailureSentence(std::current_exception());
        }
        return std::nullopt;
    }

    SQLite::Database archiveConnection() const
    {
        // A second connection beside the store's own, used to disturb it. The mode does not create
        // a missing file, so the archive has to exist already.
        return SQLite::Database(QFile::encodeName(files().archive()).toStdString(), SQLite::OPEN_READWRITE);
    }

private:
    test::TemporaryFolder m_other;
    test::TemporaryFolder m_files;
    int m_backups = 0;
};

TEST_F(LibraryStoreBackupTest, ALibraryExportedAndRestoredElsewhereArrivesWhole)
{
    auto a = filledStore();
    const QByteArray bytes = test::waitFor(a->exportBackup(true));
    auto b = otherStore();
    // Read before the restore, since the check further down is for a rise of exactly one.
    const qint64 revision = b->historyRevision();

    test::waitFor(b->restoreBackup(backupFile(bytes)));

    // The words are compared in their written form, the rest as values.
    EXPECT_EQ(JsonWriter::write(jsonArray(b->data().words)).value(), JsonWriter::write(jsonArray(a->data().words)).value());
    EXPECT_EQ(b->data().snippets, a->data().snippets);
    EXPECT_EQ(b->data().notes, a->data().notes);
    EXPECT_EQ(b->data().scratchpad, a->data().scratchpad);
    EXPECT_TRUE(b->data().history.empty()) << "a backup's dictations go to the archive";
    // Two dictations from the library and two from the archive are expected together in the
    // archive of b, which is where the count of 4 comes from.
    std::set<QUuid> expected = ids(a->data().history);
    const std::set<QUuid> archivedInA = ids(archiveRows(*a));
    expected.insert(archivedInA.begin(), archivedInA.end());
    EXPECT_EQ(ids(archiveRows(*b)), expected);
    EXPECT_EQ(b->importedCount(), 4);
    EXPECT_EQ(b->historyRevision(), revision + 1);
    EXPECT_FALSE(b->restorePending());
    EXPECT_FALSE(b->error());
}

TEST_F(LibraryStoreBackupTest, RestoringTheSameFileAgainChangesNoByte)
{
    auto a = filledStore();
    const QString path = backupFile(test::waitFor(a->exportBackup(true)));
    auto b = otherStore();
    test::waitFor(b->restoreBackup(path));
    const QByteArray library = contents(otherLibrary());
    const std::vector<CaptureResult> rows = archiveRows(*b);
    const qint64 revision = b->historyRevision();

    test::waitFor(b->restoreBackup(path));

    EXPECT_EQ(contents(otherLibrary()), library);
    EXPECT_EQ(archiveRows(*b), rows);
    // The revision still rises by one although neither the library file nor the archive rows
    // changed, so a reader of it must not take a rise as proof of new entries.
    EXPECT_EQ(b->historyRevision(), revision + 1);
}

TEST_F(LibraryStoreBackupTest, AnExportWithoutHistoryHoldsNoDictation)
{
    auto store = filledStore();
    const LibraryBackup backup = LibraryBackup::decode(test::waitFor(store->exportBackup(false)));
    EXPECT_TRUE(backup.library.history.empty());
    EXPECT_TRUE(backup.importedHistory.empty());
    EXPECT_EQ(backup.library.words, store->data().words);
    EXPECT_EQ(backup.library.notes, store->data().notes);
    EXPECT_EQ(backup.version, 2);
    // The time comes from the test's clock, which stands still unless advanced, so the two can be
    // compared exactly.
    EXPECT_EQ(backup.exportedAt, clock.date());
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(LibraryStoreBackupTest, TheRetentionKeepsOldDictationsOutOfTheArchive)
{
    auto a = filledStore();
    const QString path = backupFile(test::waitFor(a->exportBackup(true)));
    auto b = otherStore();
    test::waitFor(b->setHistoryRetention(HistoryRetention::sevenDays));
    // Moves the clock on by 604,500 seconds. The recent dictations are then 604,510 and 604,520
    // seconds old, within the week of 604,800; the archived ones, at 605,000 and 605,100, are past
    // it.
    clock.advance(Seconds(604'800 - 300));

    test::waitFor(b->restoreBackup(path));

    EXPECT_EQ(ids(archiveRows(*b)), ids(a->data().history)) << "the archived ones were over a week old";
}

TEST_F(LibraryStoreBackupTest, ABusyStoreRefusesBoth)
{
    auto store = filledStore();
    const QString path = backupFile(test::waitFor(store->exportBackup(true)));
    WorkersHeld workers;
    // With the workers held this export cannot end, so the store is still busy when the next two
    // calls come.
    auto exporting = store->exportBackup(true);
    EXPECT_TRUE(store->libraryBusy());
    auto restoring = store->restoreBackup(path);
    auto exportingAgain = store->exportBackup(false);
    // The refusals arrive while the workers are still held, so they must not need a worker
    // themselves.
    EXPECT_EQ(test::refusal([&] { test::waitFor(restoring); }), LibraryError::unavailable);
    EXPECT_EQ(test::refusal([&] { test::waitFor(exportingAgain); }), LibraryError::unavailable);
    // Has to come before the wait for the export, which would otherwise never end.
    workers.release();
    (void)test::waitFor(exporting);
    EXPECT_FALSE(store->libraryBusy());
}

// The bytes are made from a valid export, so a case can spoil one detail and leave the rest
// intact. Cases that need no valid file ignore the argument.
struct DamagedFile {
    const char* name;
    std::function<QByteArray(const QByteArray& valid)> bytes;
    QString sentence;
};

// Writes the backup's outer object by hand around one row encoded once and repeated. The rows
// share an id, so the count is a count of rows, not of different dictations.
QByteArray withDictations(std::size_t count)
{
    LibraryBackup backup;
    CaptureResult capture;
    capture.id = QUuid::createUuid();
    capture.text = QStringLiteral("x");
    backup.importedHistory.assign(count, capture);
    QByteArray bytes = LibraryBackup(backup).library.encode(PrivateStorage::off).value();
    QByteArray out = R"({"format":"cantomelle-library-backup","version":2,"exportedAt":1,"library":)" + bytes
        + R"(,"importedHistory":[)";
    const QByteArray row = JsonWriter::write(capture.toJson()).value();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out.append(',');
        out.append(row);
    }
    return out + "]}";
}

class LibraryStoreDamagedBackupTest : public LibraryStoreBackupTest, public ::testing::WithParamInterface<DamagedFile> { };

TEST_P(LibraryStoreDamagedBackupTest, IsRefusedWithItsSentenceAndChangesNothing)
{
    auto store = filledStore();
    const QByteArray valid = test::waitFor(store->exportBackup(true));
    // Taken after the export and before the restore, so any difference afterwards is the restore's
    // doing.
    const QByteArray library = contents(libraryPath());
    const std::vector<CaptureResult> rows = archiveRows(*store);

    EXPECT_EQ(restoreFailure(*store, backupFile(GetParam().bytes(valid))), GetParam().sentence);

    EXPECT_EQ(contents(libraryPath()), library);
    EXPECT_EQ(archiveRows(*store), rows);
    // The file is turned down before the marker is written. A marker left behind would make the
    // store demand this unusable file again.
    EXPECT_FALSE(exists(files().restorePending()));
    EXPECT_FALSE(store->libraryBusy());
}

// The size is judged before the content: nothing at all and one byte over the limit get the size
// sentence, the others the general one. The version1WithANote case changes only the number, and
// the note already in the export is what version 1 does not allow. The nesting case goes 1025
// levels deep.
INSTANTIATE_TEST_SUITE_P(Files, LibraryStoreDamagedBackupTest,
    ::testing::Values(DamagedFile { "empty", [](const QByteArray&) { return QByteArray(); }, kTooLargeSentence },
        DamagedFile { "overTheLimit",
            [](const QByteArray&) { return QByteArray(LibraryBackup::maxBytes + 1, ' '); }, kTooLargeSentence },
        DamagedFile { "notJson", [](const QByteArray&) { return QByteArray("Dear diary"); }, kInvalidSentence },
        DamagedFile { "truncated", [](const QByteArray& valid) { return valid.left(valid.size() / 2); },
            kInvalidSentence },
        DamagedFile { "nestedTooDeep",
            [](const QByteArray&) { return QByteArray(1025, '[') + QByteArray(1025, ']'); }, kInvalidSentence },
        DamagedFile { "version3",
            [](const QByteArray& valid) { return QByteArray(valid).replace("\"version\":2", "\"version\":3"); },
            kInvalidSentence },
        DamagedFile { "version1WithANote",
            [](const QByteArray& valid) { return QByteArray(valid).replace("\"version\":2", "\"version\":1"); },
            kInvalidSentence },
        DamagedFile { "repeatedNoteIDs",
            [](const QByteArray& valid) {
                LibraryBackup backup = LibraryBackup::decode(valid);
                backup.library.notes.push_back(backup.library.notes.front());
                QByteArray bytes = valid;
                const QByteArray note = JsonWriter::write(backup.library.notes.front().toJson()).value();
                // Doubles the note in the text itself, turning [N into [N,N. This works because
                // the note is encoded again to the same bytes it has in the export; otherwise
                // nothing would be replaced and the file would stay valid.
                return bytes.replace("\"notes\":[" + note, "\"notes\":[" + note + "," + note);
            },
            kInvalidSentence },
        DamagedFile { "tooManyDictations",
            [](const QByteArray&) { return withDictations(LibraryBackup::maxDictations + 1); }, kInvalidSentence },
        DamagedFile { "packageVersion2",
            [](const QByteArray&) {
                // Differs from a package that is accepted in its version, which has to be 1.
                return QByteArray(R"({"format":"cantomelle-wispr-import","version":2,"history":[],"words":[],"snippets":[]})");
            },
            kInvalidSentence }),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST_F(LibraryStoreBackupTest, AFolderOrADeviceChosenAsABackupIsNotAFile)
{
    auto store = filledStore();
    const QByteArray library = contents(libraryPath());
    // /dev/null would read as an empty file and /dev/zero never ends, so the kind of file has to
    // be settled before its bytes are read. The sentence names the path and is not the one about
    // size.
    for (const QString& path : { libraryFolder(), QStringLiteral("/dev/null"), QStringLiteral("/dev/zero") }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(restoreFailure(*store, path), QStringLiteral("\u201c%1\u201d is not a file.").arg(path));
        EXPECT_EQ(contents(libraryPath()), library);
        EXPECT_FALSE(exists(files().restorePending()));
    }
}

TEST_F(LibraryStoreBackupTest, APackageFromWisprFlowIsRestoredAsABackup)
{
    auto store = filledStore();
    const CaptureResult dictated = dictation(QStringLiteral("From Wispr Flow"), 30);
    // The package has neither notes nor a scratchpad, so a restore must not count on finding them.
    Json package = Json::object();
    package["format"] = "cantomelle-wispr-import";
    package["version"] = 1;
    package["history"] = Json::array({ dictated.toJson() });
    package["words"] = Json::array({ WordEntry { QUuid::createUuid(), QStringLiteral("wispr"), QStringLiteral("Wispr") }.toJson() });
    package["snippets"] = Json::array();

    test::waitFor(store->restoreBackup(backupFile(JsonWriter::write(package).value())));

    // Restored words are added behind the ones already there. The dictation goes to the archive,
    // and the library's own history keeps its two entries.
    EXPECT_EQ(store->data().words.back().written, QStringLiteral("Wispr"));
    EXPECT_TRUE(ids(archiveRows(*store)).contains(dictated.id));
    EXPECT_EQ(store->data().history.size(), 2u);
}

TEST_F(LibraryStoreBackupTest, TheSameFileReadTwiceHasTheSameDigest)
{
    // The unnamed store lives until this statement ends, which is long enough for the export to be
    // waited for.
    const QString path = backupFile(test::waitFor(filledStore()->exportBackup(true)));
    const QString digest = LibraryImportFile::read(path, 0).digest;
    // The digest has a fixed form, 64 characters without capitals, and depends on the content, so
    // reading the file again gives the same one.
    EXPECT_EQ(digest.size(), 64);
    EXPECT_EQ(digest, digest.toLower());
    EXPECT_EQ(LibraryImportFile::read(path, 0).digest, digest);
}

// Named ahead because the fault's function takes the test class, while the class itself takes the
// fault as its parameter.
class LibraryStoreFailedRestoreTest;

// A restore that fails after its marker was written, in one of several ways. `inject` runs
// before the restore; what it returns undoes the fault before the retry.
struct RestoreFault {
    const char* name;
    std::function<std::function<void()>(LibraryStoreFailedRestoreTest&, LibraryStore&)> inject;
};

// The faults are functions outside the class, so the protected helpers they call are made public
// here.
class LibraryStoreFailedRestoreTest : public LibraryStoreBackupTest,
                                      public ::testing::WithParamInterface<RestoreFault> {
public:
    using LibraryStoreBackupTest::archiveConnection;
    using LibraryStoreBackupTest::files;
    using LibraryStoreBackupTest::libraryFolder;
    using LibraryStoreBackupTest::contents;
    using LibraryStoreBackupTest::writeRaw;

    // The lock and the read-only folder are kept by the test, so the fault lasts after inject has
    // returned and until undo clears it.
    std::optional<SQLite::Database> lock;
    std::optional<test::ReadOnlyFolder> readOnly;
};

// One backup fails partway, a different one is refused, and the first then completes in a reopened
// store. In between, everything that was there before has to be found again.
TEST_P(LibraryStoreFailedRestoreTest, KeepsWhatWasThereAndOnlyTheSameFileFinishesIt)
{
    auto source = otherStore();
    LibraryData library;
    library.words = { WordEntry { QUuid::createUuid(), QStringLiteral("grafana"), QStringLiteral("Grafana") } };
    library.history = { dictation(QStringLiteral("From the other computer"), 5) };
    test::waitFor(source->commit(library));
    const QString path = backupFile(test::waitFor(source->exportBackup(true)));
    const QString other = backupFile(test::waitFor(filledStore()->exportBackup(false)));

    auto store = filledStore();
    // filledStore has run twice on this folder by now, so the checks below start from the rows
    // found here and not from a fixed number.
    const std::vector<CaptureResult> rows = archiveRows(*store);
    const LibraryData before = store->data();
    const std::function<void()> undo = GetParam().inject(*this, *store);

    EXPECT_EQ(restoreFailure(*store, path), kPartialSentence);
    EXPECT_EQ(store->error(), kRestoreSentence);
    EXPECT_TRUE(store->restorePending());
    // The fault is lifted before the archive is looked at and before any retry.
    if (undo)
        undo();
    // Looks for the old rows one by one instead of comparing lists, because the failed restore may
    // already have added some of its own.
    for (const CaptureResult& row : rows)
        EXPECT_TRUE(ids(archiveRows(*store)).contains(row.id));
    EXPECT_EQ(store->data().history, before.history);
    EXPECT_EQ(store->data().notes, before.notes);
    // The words may have grown too: one fault strikes only after the library has been committed.
    for (const WordEntry& word : before.words)
        EXPECT_NE(std::find(store->data().words.begin(), store->data().words.end(), word), store->data().words.end());

    EXPECT_EQ(restoreFailure(*store, other), kEarlierRestoreSentence) << "another file waits for the first";
    // A new store has only the files to go by, so the error it shows must come from the marker on
    // disk.
    store = open();
    EXPECT_EQ(store->error(), kRestoreSentence);
    EXPECT_EQ(restoreFailure(*store, path), std::nullopt);
    EXPECT_FALSE(store->error());
    EXPECT_FALSE(exists(files().restorePending()));
    EXPECT_EQ(store->data().words.back().written, QStringLiteral("Grafana"));
    // One more than before, even where the failed attempt had already added the dictation: the
    // retry does not add it twice.
    EXPECT_EQ(store->importedCount(), qint64(rows.size() + 1));
}

INSTANTIATE_TEST_SUITE_P(Faults, LibraryStoreFailedRestoreTest,
    ::testing::Values(
        RestoreFault { "anInsertTriggerRaises",
            [](LibraryStoreFailedRestoreTest& test, LibraryStore&) -> std::function<void()> {
                // The trigger is stored in the database file, so the store's own connection meets
                // it too and its inserts are aborted. Reading still works.
                test.archiveConnection().exec(
                    "CREATE TRIGGER refuse BEFORE INSERT ON history BEGIN SELECT RAISE(ABORT, 'refused'); END");
                return [&test] { test.archiveConnection().exec("DROP TRIGGER refuse"); };
            } },
        RestoreFault { "anotherConnectionHoldsTheArchive",
            [](LibraryStoreFailedRestoreTest& test, LibraryStore&) -> std::function<void()> {
                test.lock.emplace(test.archiveConnection());
                // Takes SQLite's write lock at once, without writing anything. Other connections
                // cannot write until it is given up.
                test.lock->exec("BEGIN IMMEDIATE");
                // Closing the connection rolls back its open transaction, and that frees the lock.
                return [&test] { test.lock.reset(); };
            } },
        RestoreFault { "theFolderTurnsReadOnlyAfterTheMarker",
            [](LibraryStoreFailedRestoreTest& test, LibraryStore& store) -> std::function<void()> {
                // The signal can come more than once; the shared flag makes the folder read-only
                // just the first time.
                auto done = std::make_shared<bool>(false);
                QObject::connect(&store, &LibraryStore::changed, &store, [&test, &store, done] {
                    // A folder closed any earlier would stop the marker itself from being written,
                    // and the restore would fail before the stage this case is about.
                    if (store.restorePending() && !*done) {
                        *done = true;
                        test.readOnly.emplace(test.libraryFolder());
                    }
                });
                return [&test] { test.readOnly.reset(); };
            } },
        RestoreFault { "theMarkerCannotBeDeleted",
            [](LibraryStoreFailedRestoreTest& test, LibraryStore& store) -> std::function<void()> {
                // Once the library is committed, the marker is swapped for a folder.
                const QString marker = test.files().restorePending();
                // Does two jobs: it keeps the marker's bytes for the undo, and once filled it
                // stops the swap from happening again.
                auto digest = std::make_shared<QByteArray>();
                QObject::connect(&store, &LibraryStore::changed, &store, [&store, marker, digest] {
                    // The filled store begins with one word and the backup brings a second, so
                    // more than one word means the library part has been committed.
                    if (store.restorePending() && digest->isEmpty() && store.data().words.size() > 1) {
                        *digest = LibraryStoreFailedRestoreTest::contents(marker);
                        QFile::remove(marker);
                        // A folder with something in it cannot be deleted the way a file can, so
                        // the last step of the restore fails.
                        QDir().mkpath(marker + QStringLiteral("/held"));
                    }
                });
                return [marker, digest] {
                    QDir(marker).removeRecursively();
                    // The original bytes go back in place, because the retry is accepted only if
                    // the marker still matches the backup.
                    LibraryStoreFailedRestoreTest::writeRaw(marker, *digest);
                };
            } }),
    [](const ::testing::TestParamInfo<RestoreFault>& info) { return std::string(info.param.name); });

TEST_F(LibraryStoreBackupTest, AnUnfinishedRestoreWhoseBackupIsGoneCanBeForgotten)
{
    auto store = filledStore();
    // A marker that belongs to none of the backups in this test, as if the file it stands for were
    // lost.
    writeRaw(files().restorePending(), QByteArray(64, 'a'));
    store = open();
    EXPECT_TRUE(store->restorePending());
    EXPECT_EQ(store->error(), kRestoreSentence);
    const QString path = backupFile(test::waitFor(store->exportBackup(false)));
    // Even a backup just exported from this very store is refused while the marker stands.
    EXPECT_EQ(restoreFailure(*store, path), kEarlierRestoreSentence);
    EXPECT_EQ(test::refusal([&] { test::waitFor(store->restoreBackup(path)); }), LibraryError::partialRestore);
    EXPECT_TRUE(exists(files().restorePending()));
    test::waitFor(store->commit(store->data()));
    EXPECT_EQ(store->error(), kRestoreSentence) << "every write shows it again";

    test::waitFor(store->forgetUnfinishedRestore());

    EXPECT_FALSE(store->restorePending());
    EXPECT_FALSE(store->error());
    EXPECT_FALSE(exists(files().restorePending()));
    // The file refused above now goes through, so the marker was the only thing in its way.
    EXPECT_EQ(restoreFailure(*store, path), std::nullopt);
}

TEST_F(LibraryStoreBackupTest, ARestoreKilledAtAnyMomentKeepsTheLibraryAndTheSameFileFinishesIt)
{
    auto source = otherStore();
    LibraryData library;
    // With 3000 dictations and 300 words there are many points at which the kill can land. The
    // words are all different, so the sums at the end can be exact.
    for (int i = 0; i < 3000; ++i)
        library.history.push_back(dictation(QStringLiteral("Dictated on the other computer %1").arg(i), i));
    for (int i = 0; i < 300; ++i)
        library.words.push_back(WordEntry { QUuid::createUuid(), QStringLiteral("spoken %1").arg(i), QStringLiteral("Written %1").arg(i) });
    test::waitFor(source->commit(library));
    const QString path = backupFile(test::waitFor(source->exportBackup(true)));
    const QString other = backupFile(test::waitFor(filledStore()->exportBackup(false)));
    auto store = filledStore();
    const LibraryData before = store->data();
    const std::set<QUuid> archivedBefore = ids(archiveRows(*store));
    // Closes the store so that the child process has the library to itself.
    store.reset();

    std::random_device entropy;
    for (int round = 0; round < 10; ++round) {
        // A new seed for each round, shown in the trace when a check fails so that the round can
        // be told apart and repeated.
        const unsigned seed = entropy();
        SCOPED_TRACE(testing::Message() << "round " << round << " seed " << seed);
        // Rounds are not reset: the child starts from whatever the round before left behind.
        const int status = test::runChildProcess(CANTOMELLE_STORE_CRASH_CHILD,
            { QFile::encodeName(libraryPath()), QFile::encodeName(path), QByteArray::number(seed), "restore" });
        // The signal number means something only if a signal ended the child, so that is checked
        // first. A child that ended by itself fails the test, since nothing was interrupted.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        store = open();
        for (const WordEntry& word : before.words)
            EXPECT_NE(std::find(store->data().words.begin(), store->data().words.end(), word), store->data().words.end());
        EXPECT_EQ(store->data().notes, before.notes);
        EXPECT_EQ(store->data().history, before.history);
        const std::set<QUuid> archived = ids(archiveRows(*store));
        // std::includes needs both ranges sorted, which sets are. Rows the killed restore had
        // already added are allowed.
        EXPECT_TRUE(std::includes(archived.begin(), archived.end(), archivedBefore.begin(), archivedBefore.end()));
        // Whether a marker is left depends on when the kill came, so both outcomes pass. The other
        // backup is tried only while one is there; without it that restore would be carried out
        // and change the library.
        if (store->restorePending()) {
            EXPECT_EQ(store->error(), kRestoreSentence);
            EXPECT_EQ(restoreFailure(*store, other), kEarlierRestoreSentence);
        }
        store.reset();
    }

    store = open();
    // Succeeds from any state the rounds can leave, including one where the restore had already
    // finished.
    EXPECT_EQ(restoreFailure(*store, path), std::nullopt);
    EXPECT_FALSE(store->restorePending());
    // One word was there and 300 were restored, so 301 are expected. Any word or dictation that
    // repeated attempts had added twice would show in these sums; for the archive, the ids prove
    // that none is missing.
    EXPECT_EQ(store->data().words.size(), before.words.size() + library.words.size());
    EXPECT_EQ(ids(archiveRows(*store)).size(), archivedBefore.size() + library.history.size());
}

} // namespace
