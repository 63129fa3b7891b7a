/*
 * Opens the whole workspace window to check where the library backup and Wispr switch groups
 * appear: at the end of the settings' history tab, and on the setup page only when there is
 * something to import.
 */
#include "../workspace/WorkspaceFixture.h"

#include "app/backups/WisprSwitchCard.h"
#include "app/workspace/SettingsTabButton.h"
#include "app/workspace/WorkspacePages.h"
#include "support/EventLoop.h"
#include "store/WisprFlowReader.h"
#include "ui/StudioSettingsGroup.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class LibraryBackupGroupsTest : public WorkspaceFixture { };

TEST_F(LibraryBackupGroupsTest, TheHistoryTabEndsWithTheSwitchAndTheBackups)
{
    WorkspaceWindow& window = openWindow(Section::settings);
    resizeTo(window, 1200, 1400);
    // The tabs share one object name, so the right one is picked by its text.
    for (QAbstractButton* tab : window.findChildren<QAbstractButton*>(QStringLiteral("settings-tab"))) {
        if (tab->text() == WorkspacePages::historyTab)
            QTest::mouseClick(tab, Qt::LeftButton);
    }
    runUntilIdle();

    QStringList titles;
    for (const StudioSettingsGroup* group : window.findChildren<StudioSettingsGroup*>())
        titles << group->title();
    // Guards the line below, where fewer than two titles would give mid() a negative start.
    ASSERT_GE(titles.size(), 2);
    EXPECT_EQ(titles.mid(titles.size() - 2), (QStringList { QStringLiteral("Switch from Wispr Flow"), QStringLiteral("Library backups") }));
    EXPECT_NE(window.findChild<QPushButton*>(QStringLiteral("library-import-file")), nullptr);
    EXPECT_NE(window.findChild<QPushButton*>(QStringLiteral("library-export")), nullptr);

    // With this variable set, the test also saves a picture of the window to that folder.
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("settings-library-backups.png")));
}

TEST_F(LibraryBackupGroupsTest, TheSetupPageOffersTheSwitchOnlyWhenWisprFlowIsThere)
{
    // The page looks in the standard location, so a file there would make the card appear; the
    // test stops here in that case.
    ASSERT_FALSE(QFileInfo::exists(WisprFlowReader::standardLocation()));
    WorkspaceWindow& window = openWindow(Section::setup);
    runUntilIdle();
    const WisprSwitchCard* card = window.findChild<WisprSwitchCard*>();
    // The page builds the card either way; without a file it merely stays hidden.
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisible());
}

} // namespace
} // namespace cantomelle::test
