/*
 * Clicks through the library backup controls and the Wispr switch card on the composition root's
 * store, while FakeLibraryDialogs answers the file panels and confirmations. A test sets the
 * fake's path before it clicks, because the answer comes back inside the call that asks. Store
 * writes finish later, so checks on a click's results follow a wait for writesFinished() and a run
 * of the event loop. The summary sentences are also checked directly, from plain counts.
 */
#include "FakeLibraryDialogs.h"
#include "../workspace/WorkspaceFixture.h"

#include "app/backups/LibraryBackupControls.h"
#include "app/backups/LibraryBackupFlow.h"
#include "app/backups/LibraryBackupSummary.h"
#include "app/backups/WisprSwitchCard.h"
#include "dictation/Recorder.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryBackup.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace cantomelle::test {
namespace {

const QString kInvalidSentence
    = QStringLiteral("This file is not a supported Cantomelle library backup. Nothing was restored.");

// The controls are given the dialogs in the constructor, so dialogs has to stay declared before
// controls: it is then built first and destroyed last.
class LibraryBackupControlsTest : public WorkspaceFixture {
protected:
    LibraryBackupControlsTest() : controls(root->store(), root->recorder(), dialogs) { }

    // Goes through root on each call, so it gives the new store once a test has replaced root.
    LibraryStore& store() { return root->store(); }
    QPushButton* find(const char* name) const { return controls.findChild<QPushButton*>(QString::fromLatin1(name)); }
    void click(const char* name)
    {
        QTest::mouseClick(find(name), Qt::LeftButton);
        // Lets work queued by the click reach the store before its writes are waited for; the
        // second run lets the labels and buttons take up the outcome.
        runUntilIdle();
        (void)test::waitFor(store().writesFinished());
        runUntilIdle();
    }
    QString file(const QString& name) const { return m_folder.file(name); }
    void write(const QString& path, const QByteArray& bytes) const
    {
        // A failed ASSERT leaves only this function: the calling test is marked as failed but
        // carries on. The bytes are on disk when this returns, because out closes at the end of
        // the scope.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    FakeLibraryDialogs dialogs;
    LibraryBackupControls controls;

private:
    TemporaryFolder m_folder;
};

TEST_F(LibraryBackupControlsTest, AnExportWithoutHistoryIsSavedWhereTheUserChose)
{
    LibraryData library;
    CaptureResult dictated;
    dictated.id = QUuid::createUuid();
    dictated.text = QStringLiteral("Dictated");
    dictated.createdAt = clock.date();
    library.history = { dictated };
    library.words = { WordEntry { QUuid::createUuid(), QStringLiteral("kube"), QStringLiteral("Kubernetes") } };
    test::waitFor(store().commit(library));
    dialogs.savePath = file(QStringLiteral("Cantomelle-library.json"));
    // The store holds one dictation and one word, so an empty history in the saved file can only
    // come from this box.
    controls.findChild<QCheckBox*>(QStringLiteral("library-export-history"))->setChecked(false);

    click("library-export");

    EXPECT_EQ(dialogs.suggestedName, QStringLiteral("Cantomelle-library.json"));
    QFile saved(*dialogs.savePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const LibraryBackup backup = LibraryBackup::decode(saved.readAll());
    EXPECT_TRUE(backup.library.history.empty());
    EXPECT_EQ(backup.library.words, library.words);
    // Neither group nor others may read the export: mode 0600 passes, 0644 does not.
    EXPECT_EQ(QFileInfo(*dialogs.savePath).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_FALSE(store().error());
    const auto* outcome = controls.findChild<QLabel*>(QStringLiteral("library-backup-outcome"));
    ASSERT_NE(outcome, nullptr);
    EXPECT_FALSE(outcome->isHidden());
    // Counts what went into the file, not what the store holds: the dictation left out is not
    // mentioned.
    EXPECT_EQ(outcome->text(), QStringLiteral("Saved 1 word to Cantomelle-library.json."));
}

TEST_F(LibraryBackupControlsTest, ARestoreSaysWhatItAdded)
{
    LibraryBackup backup;
    backup.library.words = { WordEntry { QUuid::createUuid(), QStringLiteral("kube"), QStringLiteral("Kubernetes") },
        WordEntry { QUuid::createUuid(), QStringLiteral("pg"), QStringLiteral("Postgres") } };
    dialogs.openPath = file(QStringLiteral("backup.json"));
    write(*dialogs.openPath, backup.encoded());
    click("library-import");
    ASSERT_FALSE(store().error()) << store().error()->toStdString();
    const auto* outcome = controls.findChild<QLabel*>(QStringLiteral("library-backup-outcome"));
    EXPECT_EQ(outcome->text(), QStringLiteral("Added 2 words from backup.json."));

    // The same file again, with the same identifiers: both words are already in the store, so the
    // count of added items is zero and the sentence changes.
    click("library-import");
    EXPECT_EQ(outcome->text(), QStringLiteral("Nothing new in backup.json: everything in it was already here."));
}

TEST(LibraryBackupSummary, CountsWhatIsThereAndLeavesOutWhatIsNot)
{
    // The counts stand for dictations, imported dictations, words, snippets and notes, in that
    // order. The zero in second place drops out of the sentence, and the single snippet takes the
    // singular.
    EXPECT_EQ(LibraryBackupSummary::exported({ 28, 0, 3, 1, 2 }, QStringLiteral("a.json")),
        QStringLiteral("Saved 28 dictations, 3 words, 1 snippet and 2 notes to a.json."));
    EXPECT_EQ(LibraryBackupSummary::exported({ 1, 4, 0, 0, 0 }, QStringLiteral("a.json")),
        QStringLiteral("Saved 1 dictation and 4 imported dictations to a.json."));
    EXPECT_EQ(LibraryBackupSummary::exported({}, QStringLiteral("a.json")), QStringLiteral("Saved an empty library to a.json."));
    // A restore is told as the difference between the counts before and after: 7 - 5 gives 2
    // dictations, 2 - 1 gives 1 note, and the words, 3 both times, are left out.
    EXPECT_EQ(LibraryBackupSummary::restored({ 5, 0, 3, 0, 1 }, { 7, 0, 3, 0, 2 }, QStringLiteral("b.json")),
        QStringLiteral("Added 2 dictations and 1 note from b.json."));
}

TEST_F(LibraryBackupControlsTest, ARestoreWaitsForTheDictationToFinish)
{
    dialogs.openPath = file(QStringLiteral("backup.json"));
    // An empty library is still a valid backup, so the refusal below comes from the recording and
    // not from the file.
    write(*dialogs.openPath, LibraryBackup().encoded());
    root->recorder().setRecording(true);
    runUntilIdle();
    EXPECT_FALSE(find("library-import")->isEnabled());
    EXPECT_FALSE(find("library-export")->isEnabled());

    // A dictation that started after the panel opened.
    LibraryBackupFlow::chooseAndRestore(&controls, store(), root->recorder(), dialogs);
    // The flow was called directly, past the disabled button, so it has to check the recorder
    // itself; it reports the refusal as the store's error.
    EXPECT_EQ(store().error(), QStringLiteral("Finish dictation before restoring a library."));

    root->recorder().setRecording(false);
    runUntilIdle();
    EXPECT_TRUE(find("library-import")->isEnabled());
}

TEST_F(LibraryBackupControlsTest, AFileThatIsNoBackupSaysSo)
{
    dialogs.openPath = file(QStringLiteral("notes.json"));
    // Well-formed JSON, so it is the content that gets refused and not the syntax.
    write(*dialogs.openPath, "{\"hello\": true}");
    click("library-import");
    EXPECT_EQ(dialogs.nameFilter, QStringLiteral("JSON files (*.json)"));
    EXPECT_EQ(store().error(), kInvalidSentence);
}

TEST_F(LibraryBackupControlsTest, AnUnfinishedRestoreCanBeForgotten)
{
    EXPECT_TRUE(find("library-forget-restore")->isHidden());
    // The store takes this file as the sign of a restore that did not finish. It is written by
    // hand here, after the store has opened, so the present controls do not show it.
    const QString marker = store().files().restorePending();
    QDir().mkpath(QFileInfo(marker).absolutePath());
    write(marker, QByteArray(64, 'a'));
    (void)test::waitFor(store().writesFinished());
    // Starts again on the same fake platform, as a relaunch would, so that the new store finds the
    // marker when it opens.
    root.reset();
    services.reset();
    root = std::make_unique<CompositionRoot>(fake.platform(), [] {});
    (void)test::waitFor(root->store().writesFinished());
    // The fixture's own controls belong to the store that has just gone, so the new one gets its
    // own.
    LibraryBackupControls again(root->store(), root->recorder(), dialogs);
    QPushButton* forget = again.findChild<QPushButton*>(QStringLiteral("library-forget-restore"));
    ASSERT_FALSE(forget->isHidden());

    QTest::mouseClick(forget, Qt::LeftButton);
    (void)test::waitFor(root->store().writesFinished());
    runUntilIdle();

    // The fake says yes at once, so this text is the only trace of the question having been asked.
    EXPECT_EQ(dialogs.confirmedDetail,
        QStringLiteral("What it already added stays. Restoring that backup later adds the rest without duplicates."));
    EXPECT_TRUE(forget->isHidden());
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(root->store().error());
}

// Keeps the database inside the temporary folder and hands its path to the card, so the tests do
// not depend on an installed Wispr Flow.
class WisprSwitchCardTest : public LibraryBackupControlsTest {
protected:
    QString database() const { return file(QStringLiteral("Wispr Flow/flow.sqlite")); }
    void createDatabase() const
    {
        // SQLite creates the file but not the folder it lies in.
        QDir().mkpath(QFileInfo(database()).absolutePath());
        SQLite::Database db(QFile::encodeName(database()).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Dictionary (phrase TEXT, replacement TEXT)");
        // The entry without a replacement counts as a word too, which is why the tests expect 2.
        db.exec("INSERT INTO Dictionary VALUES ('kube', 'Kubernetes'), ('grafana', NULL)");
    }
    static QString result(const WisprSwitchCard& card)
    {
        return card.findChild<QLabel*>(QStringLiteral("wispr-switch-result"))->text();
    }
};

TEST_F(WisprSwitchCardTest, WithoutWisprFlowTheSettingsFormOffersToChooseItsFile)
{
    WisprSwitchCard card(store(), root->defaults(), dialogs, true, database());
    // The card is never shown in this test, so isVisible() would be false for both buttons;
    // isVisibleTo() tells whether they would appear along with it.
    EXPECT_FALSE(card.findChild<QPushButton*>(QStringLiteral("wispr-switch-import"))->isVisibleTo(&card));
    QPushButton* choose = card.findChild<QPushButton*>(QStringLiteral("wispr-switch-choose"));
    ASSERT_TRUE(choose->isVisibleTo(&card));
    // Created only after the card has looked for it, so the import has to go through the file
    // panel.
    createDatabase();
    const QString copy = database();
    dialogs.openPath = copy;

    QTest::mouseClick(choose, Qt::LeftButton);
    (void)test::waitFor(store().writesFinished());
    runUntilIdle();

    EXPECT_EQ(result(card), QStringLiteral("Imported 2 words."));
    // An import from the settings form settles the offer as well, under the key they share.
    EXPECT_EQ(root->defaults().string(WisprSwitchCard::offerKey).valueOr(QString()), QStringLiteral("done"));
}

TEST_F(WisprSwitchCardTest, TheOfferImportsOnceAndThenGoes)
{
    createDatabase();
    WisprSwitchCard card(store(), root->defaults(), dialogs, false, database());
    card.show();
    EXPECT_TRUE(card.isVisible());
    QPushButton* import = card.findChild<QPushButton*>(QStringLiteral("wispr-switch-import"));
    EXPECT_EQ(import->text(), QStringLiteral("Import from Wispr Flow"));

    QTest::mouseClick(import, Qt::LeftButton);
    (void)test::waitFor(store().writesFinished());
    runUntilIdle();
    EXPECT_EQ(result(card), QStringLiteral("Imported 2 words."));
    QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("wispr-switch-done")), Qt::LeftButton);
    EXPECT_FALSE(card.isVisible()) << "answered done";
    EXPECT_EQ(store().data().words.size(), 2u);
}

TEST_F(WisprSwitchCardTest, ABrokenDatabaseSaysSoAndTheOfferStays)
{
    QDir().mkpath(QFileInfo(database()).absolutePath());
    // The file exists, so the card makes its offer, and the failure comes only when the import
    // reads it.
    write(database(), "not a database at all, just some bytes that fill a page");
    WisprSwitchCard card(store(), root->defaults(), dialogs, false, database());
    card.show();
    QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("wispr-switch-import")), Qt::LeftButton);
    runUntilIdle();
    (void)test::waitFor(store().writesFinished());
    runUntilIdle();
    EXPECT_EQ(result(card), QStringLiteral("Wispr Flow\u2019s file couldn\u2019t be read. Nothing was changed. You can try again."));
    // After a successful import this click closes the card; after a failed one the card must stay,
    // with the way to put it off still there.
    QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("wispr-switch-done")), Qt::LeftButton);
    EXPECT_TRUE(card.isVisible());
    EXPECT_FALSE(card.findChild<QPushButton*>(QStringLiteral("wispr-switch-later"))->isHidden());
}

} // namespace
} // namespace cantomelle::test
