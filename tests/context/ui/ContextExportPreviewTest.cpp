/*
 * Checks the export preview: the text it shows, the name and file type it suggests, and what
 * reaches the disk. Each test opens a preview on a made-up snapshot and sets the fake chooser's
 * path in place of a save panel, where no path stands for a cancelled panel. Writing happens in
 * the background, so the fixture's save() waits for the finished signal before messages and files
 * are read.
 */
#include "../ContextRecords.h"
#include "FakeSaveLocationChooser.h"
#include "context/ui/ContextExportPreview.h"
#include "context/ui/ContextSheet.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/TextPrinter.h"

#include <QAbstractButton>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace cantomelle;

namespace {

// Builds `count` approved entries, numbered from 0: a count of 2 gives "Statement 0 with a/slash"
// and "Statement 1 with a/slash". The slash is there to show how JSON escapes it.
ContextExport snapshotOf(int count)
{
    ContextExport out { 1, 799372800, {} };
    for (int n = 0; n < count; ++n) {
        ContextEntry entry = test::someEntry(QStringLiteral("Statement %1 with a/slash").arg(n));
        // Reviewed at 10 and expiring at 1e9, so the approval is in force at the snapshot's time
        // of 799372800.
        entry.approval = ContextApproval { 1, 10, 1e9 };
        out.entries.push_back(entry);
    }
    return out;
}

class ContextExportPreviewTest : public ::testing::Test {
protected:
    // Destroys the preview of the call before, so an earlier pointer must not be used after a
    // second open().
    ContextExportPreview* open(int count)
    {
        auto* preview = new ContextExportPreview(snapshotOf(count), chooser);
        owned.reset(preview);
        return preview;
    }
    // Saves and waits for the result line; the bytes are written on a worker.
    void save(ContextExportPreview& preview)
    {
        // The spy is attached before save() starts, so the signal cannot be missed.
        QSignalSpy finished(&preview, &ContextExportPreview::saveFinished);
        preview.save();
        if (chooser.path) {
            // A timeout fails the test but returns only from this helper, not from the test that
            // called it.
            ASSERT_TRUE(test::processEventsUntil([&] { return finished.count() > 0; }));
        }
    }
    QString shown(const ContextExportPreview& preview) const
    {
        return preview.findChild<QPlainTextEdit*>(QStringLiteral("context.exportPreview"))->toPlainText();
    }

    test::FakeSaveLocationChooser chooser;
    test::TemporaryFolder folder;
    // Declared last, so the preview is destroyed before the chooser it was given.
    std::unique_ptr<ContextExportPreview> owned;
};

TEST_F(ContextExportPreviewTest, TheSummaryCountsTheStatements)
{
    EXPECT_TRUE(open(1)->summaryText().startsWith(QStringLiteral("This export includes 1 reviewed statement. It ")));
    EXPECT_EQ(open(4)->summaryText(),
        QStringLiteral("This export includes 4 reviewed statements. It includes their source references, without adding "
                       "the original source records to the file."));
}

// One preview is switched from Markdown to JSON, so the checks also show that nothing is left over
// from the first format.
TEST_F(ContextExportPreviewTest, TheFormatDecidesTextNameTypeAndClearsTheMessage)
{
    ContextExportPreview* preview = open(2);
    EXPECT_FALSE(preview->json());
    EXPECT_TRUE(shown(*preview).startsWith(QStringLiteral("# Personal Context")));
    chooser.path = folder.file(QStringLiteral("out.md"));
    save(*preview);
    EXPECT_EQ(chooser.suggestedName, QStringLiteral("Personal Context.md"));
    EXPECT_EQ(chooser.nameFilter, QStringLiteral("Markdown files (*.md)"));
    EXPECT_EQ(preview->message(), QStringLiteral("Markdown file saved."));

    preview->setJson(true);
    // The message was about the Markdown file, so changing the format removes it.
    EXPECT_FALSE(preview->message());
    EXPECT_TRUE(shown(*preview).startsWith(QStringLiteral("{\n  \"entries\" : [")));
    // The expected text is a\/slash: the JSON form writes a forward slash with a backslash before
    // it.
    EXPECT_TRUE(shown(*preview).contains(QStringLiteral("a\\/slash")));
    chooser.path = folder.file(QStringLiteral("out.json"));
    save(*preview);
    EXPECT_EQ(chooser.suggestedName, QStringLiteral("Personal Context.json"));
    EXPECT_EQ(chooser.nameFilter, QStringLiteral("JSON files (*.json)"));
}

TEST_F(ContextExportPreviewTest, TheSavedBytesAreTheShownText)
{
    ContextExportPreview* preview = open(2);
    for (const bool json : { false, true }) {
        preview->setJson(json);
        chooser.path = folder.file(json ? QStringLiteral("Personal Context.json") : QStringLiteral("Personal Context.md"));
        save(*preview);
        QFile saved(*chooser.path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // Compared as raw bytes, so a changed line ending or an added final newline would fail
        // here.
        EXPECT_EQ(saved.readAll(), shown(*preview).toUtf8());
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(*chooser.path).constData(), &status), 0);
        // The mask drops the file type bits. What remains must be 0600: the owner may read and
        // write, everyone else has no access.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

struct NameCase {
    const char* name;
    const char* message;
};

class SavedNameTest : public ContextExportPreviewTest, public ::testing::WithParamInterface<NameCase> { };

// Only a json ending, in any letter case, gives the JSON message. Any other ending, or none, gives
// the Markdown one.
const NameCase kNameCases[] = {
    { "export.json", "JSON file saved." },
    { "export.JSON", "JSON file saved." },
    { "export.Json", "JSON file saved." },
    { "export.md", "Markdown file saved." },
    { "export.txt", "Markdown file saved." },
    { "export", "Markdown file saved." },
};

TEST_P(SavedNameTest, TheMessageFollowsTheSavedName)
{
    ContextExportPreview* preview = open(1);
    // The preview stays in its Markdown format throughout, so the JSON messages can come only from
    // the chosen name.
    chooser.path = folder.file(QString::fromLatin1(GetParam().name));
    save(*preview);
    EXPECT_EQ(preview->message(), QString::fromLatin1(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Names, SavedNameTest, ::testing::ValuesIn(kNameCases));

TEST_F(ContextExportPreviewTest, AFailedSaveSaysSoAndACancelledPanelWritesNothing)
{
    ContextExportPreview* preview = open(1);
    // No file can be made there, not even by root.
    chooser.path = QStringLiteral("/proc/Personal Context.md");
    save(*preview);
    EXPECT_EQ(preview->message(), QStringLiteral("The file was not saved. Try again or copy the preview text."));

    // An empty path makes the second panel a cancelled one. Switching the format first clears the
    // failure message, so the last check shows that cancelling sets no new one.
    chooser.path.reset();
    preview->setJson(true);
    preview->save();
    test::runUntilIdle();
    // One panel for the failed save and one for the cancelled save.
    EXPECT_EQ(chooser.panels, 2);
    EXPECT_FALSE(preview->message());
}

TEST_F(ContextExportPreviewTest, TheSheetIsTitledWithDoneAndSave)
{
    ContextExportPreview* preview = open(1);
    EXPECT_EQ(preview->sheet().cancelControl()->text(), QStringLiteral("Done"));
    EXPECT_EQ(preview->sheet().confirmControl()->text(), QStringLiteral("Save file\u2026"));
    EXPECT_EQ(preview->sheet().confirmControl()->objectName(), QStringLiteral("context.saveExport"));
    EXPECT_GE(preview->minimumWidth(), 560);
    EXPECT_GE(preview->minimumHeight(), 500);
}

} // namespace
