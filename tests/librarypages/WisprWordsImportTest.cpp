/*
 * Clicks through the import block against a small SQLite file in a temporary folder and checks its
 * visibility, its caption and the store. The database has to exist before the block is shown, and
 * the caption is read only after the store's writes have finished.
 */
#include "LibraryPageFixture.h"

#include "librarypages/WisprWordsImport.h"
#include "support/EventLoop.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class WisprWordsImportTest : public LibraryPageTest {
protected:
    QString database() const { return m_wispr.file(QStringLiteral("Wispr Flow/flow.sqlite")); }
    // The table name is a parameter so that a test can make a valid SQLite file without the table
    // the import needs.
    void createDatabase(const char* table) const
    {
        // SQLite can create the file but not the folders above it.
        QDir().mkpath(QFileInfo(database()).absolutePath());
        SQLite::Database db(QFile::encodeName(database()).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(std::string("CREATE TABLE ") + table + " (phrase TEXT, replacement TEXT, isSnippet INTEGER)");
        // One row with isSnippet 0 and one with 1, which gives the "1 word and 1 snippet" of the
        // caption.
        db.exec(std::string("INSERT INTO ") + table + " VALUES ('kube', 'Kubernetes', 0), ('sig', 'Best, Ada', 1)");
    }
    // The first run starts the import, the wait covers the store's writes, and the last run lets
    // the block update its caption.
    void import(WisprWordsImport& block)
    {
        QTest::mouseClick(block.findChild<QPushButton*>(QStringLiteral("wispr-dictionary-import")), Qt::LeftButton);
        runUntilIdle();
        (void)test::waitFor(store().writesFinished());
        runUntilIdle();
    }
    static QString caption(const WisprWordsImport& block)
    {
        // Relies on the caption being the last label in the block's child order.
        return block.findChildren<QLabel*>().back()->text();
    }

private:
    TemporaryFolder m_wispr;
};

TEST_F(WisprWordsImportTest, OnlyShowsWhileWisprFlowIsThere)
{
    WisprWordsImport block(store(), database());
    block.show();
    EXPECT_FALSE(block.isVisible());
    createDatabase("Dictionary");
    // The block has to be hidden first, because a second show on its own would not be a change of
    // state.
    block.hide();
    block.show();
    EXPECT_TRUE(block.isVisible());
}

TEST_F(WisprWordsImportTest, TheSecondImportFindsEverythingHere)
{
    createDatabase("Dictionary");
    WisprWordsImport block(store(), database());
    block.show();
    import(block);
    EXPECT_EQ(caption(block), QStringLiteral("Imported 1 word and 1 snippet."));
    // The snippet must not be counted among the words.
    EXPECT_EQ(store().data().words.size(), 1u);
    import(block);
    EXPECT_EQ(caption(block), QStringLiteral("Everything from Wispr Flow is already here. Nothing new to add."));
}

TEST_F(WisprWordsImportTest, AnUnreadableDatabaseChangesNothing)
{
    createDatabase("Photos");
    WisprWordsImport block(store(), database());
    block.show();
    import(block);
    EXPECT_EQ(caption(block), WisprWordsImport::failedNote);
    EXPECT_TRUE(store().data().words.empty());
}

} // namespace
} // namespace cantomelle::test
