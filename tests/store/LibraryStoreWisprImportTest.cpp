/*
 * Imports a small Wispr Flow database into a library and checks the counts, the archive, the
 * receipt and the refusals. SetUp creates the SQLite file with one word, one snippet and one note,
 * and addDictation() adds history rows dated against the fixture's clock. The import is then run,
 * often twice, because the receipt in the library folder decides what a later run may still bring
 * in.
 */
#include "LibraryStoreFixture.h"
#include "store/WisprImportReceipt.h"
#include "support/EventLoop.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Shifts the clock's date to seconds since 1970, the scale of the timestamps written to History.
// It equals 11,323 days of 86,400 seconds.
constexpr double k1970 = 978'307'200;
constexpr double kDay = 86'400;

// Wispr Flow's database, made by the test, beside a library.
class LibraryStoreWisprImportTest : public test::LibraryStoreTest {
protected:
    void SetUp() override
    {
        LibraryStoreTest::SetUp();
        // SQLite creates a missing database file but not its folder, so the folder has to exist
        // first.
        QDir().mkpath(QFileInfo(wispr()).absolutePath());
        SQLite::Database db = database();
        db.exec("CREATE TABLE Dictionary (id TEXT, phrase TEXT, replacement TEXT, isSnippet INTEGER)");
        db.exec("CREATE TABLE History (transcriptEntityId TEXT, timestamp, pastedText TEXT)");
        db.exec("CREATE TABLE Notes (id TEXT, title TEXT, searchableContent TEXT)");
        // This id is kept in a member so that a test can look it up in the receipt. The last
        // column separates the word (0) from the snippet (1).
        db.exec("INSERT INTO Dictionary VALUES ('" + m_word + "', 'kube', 'Kubernetes', 0)");
        db.exec("INSERT INTO Dictionary VALUES ('" + uuid() + "', 'sig', 'Best, Ada', 1)");
        db.exec("INSERT INTO Notes VALUES ('" + uuid() + "', 'Plans', 'Ship it')");
    }

    QString wispr() const { return m_folder.file(QStringLiteral("Wispr Flow/flow.sqlite")); }
    // Opens a new connection on each call; the first call, in SetUp, also creates the file.
    SQLite::Database database() const
    {
        return SQLite::Database(QFile::encodeName(wispr()).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    }
    // A Wispr Flow dictation made `ageDays` before the clock's date.
    QUuid addDictation(double ageDays)
    {
        // The age is taken off in seconds and the sum cut to a whole number: one day subtracts
        // 86,400. The temporary connection closes at the end of its statement, so the row is
        // committed before an import reads it.
        const std::string id = uuid();
        database().exec("INSERT INTO History VALUES ('" + id + "', " + std::to_string(qint64(clock.date() + k1970 - ageDays * kDay))
            + ", 'Dictated in Wispr Flow')");
        return QUuid::fromString(QString::fromStdString(id));
    }
    // Returns a set, so tests compare which dictations are archived and not their order.
    std::set<QUuid> archived(LibraryStore& store)
    {
        std::set<QUuid> ids;
        for (const CaptureResult& row : test::waitFor(store.archive().page(QString(), 0, -1)))
            ids.insert(row.id);
        return ids;
    }
    static std::string uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

    const std::string m_word = uuid();

private:
    test::TemporaryFolder m_folder;
};

TEST_F(LibraryStoreWisprImportTest, ASecondImportAddsNothing)
{
    auto store = open();
    const QUuid dictated = addDictation(1);
    const WisprImportCounts first = test::waitFor(store->importWisprLibrary(wispr(), clock.date()));
    EXPECT_EQ(first.words, 1);
    EXPECT_EQ(first.snippets, 1);
    EXPECT_EQ(first.notes, 1);
    EXPECT_EQ(first.dictations, 1);
    EXPECT_TRUE(archived(*store).contains(dictated));
    EXPECT_EQ(store->importedCount(), 1);
    EXPECT_EQ(store->speechPriority(), std::vector<QUuid> { store->data().words.front().id });
    // Taken after the first import, so the comparison below shows that the second one left the
    // file's bytes alone.
    const QByteArray library = contents(libraryPath());

    const WisprImportCounts second = test::waitFor(store->importWisprLibrary(wispr(), clock.date()));

    EXPECT_EQ(second.words + second.snippets + second.notes + second.dictations, 0);
    EXPECT_EQ(contents(libraryPath()), library);
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(LibraryStoreWisprImportTest, ADeletedWordStaysDeleted)
{
    auto store = open();
    EXPECT_EQ(test::waitFor(store->importWisprPackage(wispr())).words, 1);
    // Clearing the words and committing stands for a user who deletes the imported word.
    LibraryData library = store->data();
    library.words.clear();
    test::waitFor(store->commit(library));

    const WisprImportCounts again = test::waitFor(store->importWisprPackage(wispr()));

    EXPECT_EQ(again.words, 0);
    EXPECT_TRUE(store->data().words.empty());
    // The receipt still names the word after the library has lost it, which tells a deleted word
    // from one not yet imported.
    EXPECT_TRUE(WisprImportReceipt::read(libraryFolder()).dictionaryIDs.contains(
        QUuid::fromString(QString::fromStdString(m_word))));
}

TEST_F(LibraryStoreWisprImportTest, ADictationLeftOutByTheRetentionComesLaterWhenItIsLengthened)
{
    auto store = open();
    test::waitFor(store->setHistoryRetention(HistoryRetention::sevenDays));
    // Seven days are kept: eight days old falls outside and is counted in leftOut, two days old
    // falls inside.
    const QUuid old = addDictation(8);
    const QUuid recent = addDictation(2);

    const WisprImportCounts weekly = test::waitFor(store->importWisprLibrary(wispr(), clock.date()));
    EXPECT_EQ(weekly.dictations, 1);
    EXPECT_EQ(weekly.leftOut, 1);
    EXPECT_EQ(archived(*store), std::set<QUuid> { recent });
    // A dictation left out must not enter the receipt, or the import after the longer retention
    // would skip it as already done.
    EXPECT_FALSE(WisprImportReceipt::read(libraryFolder()).historyIDs.contains(old));

    test::waitFor(store->setHistoryRetention(HistoryRetention::forever));
    const WisprImportCounts forever = test::waitFor(store->importWisprLibrary(wispr(), clock.date()));
    // One and not two, because the recent dictation came in with the first run.
    EXPECT_EQ(forever.dictations, 1);
    EXPECT_EQ(forever.leftOut, 0);
    EXPECT_EQ(archived(*store), (std::set<QUuid> { old, recent }));
}

TEST_F(LibraryStoreWisprImportTest, AMissingDatabaseChangesNothing)
{
    auto store = open();
    // Removed after SetUp made it, so the import meets a missing file; it must then release its
    // busy state and write no library.
    QFile::remove(wispr());
    try {
        (void)test::waitFor(store->importWisprLibrary(wispr(), clock.date()));
        ADD_FAILURE() << "imported";
    } catch (const WisprFlowReadFailure& failure) {
        EXPECT_EQ(failure.failure(), WisprFlowFailure::missing);
    }
    EXPECT_FALSE(store->libraryBusy());
    EXPECT_FALSE(exists(libraryPath()));
}

TEST_F(LibraryStoreWisprImportTest, AnImportWhileAnExportRunsIsRefused)
{
    auto store = open();
    // Started but not awaited, so the export is still in progress when the import asks. It is
    // awaited at the end, before the store is destroyed.
    auto exporting = store->exportBackup(true);
    EXPECT_EQ(test::refusal([&] { (void)test::waitFor(store->importWisprLibrary(wispr(), clock.date())); }),
        LibraryError::unavailable);
    (void)test::waitFor(exporting);
}

} // namespace
