/*
 * Tests the personal context page inside a workspace window, from the stored file to the rows, the
 * export and the entry editor. One test writes a context file whose entries rest on dictations in
 * the recent history and the archive, then opens two windows over it and removes a source to see
 * the export refused. The other opens and dismisses the editor for a new entry. Loading runs
 * through the event loop, so each test settles the page before it looks for rows or buttons.
 */
#include "WorkspaceFixture.h"

#include "context/ContextHistorySnapshot.h"
#include "context/PersonalContextFile.h"
#include "context/PersonalContextModel.h"
#include "context/ui/ContextEntryEditor.h"
#include "context/ui/ContextEntryRow.h"
#include "context/ui/PersonalContextView.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

constexpr double kDay = 86'400;

class ContextPageTest : public WorkspaceFixture {
protected:
    static PersonalContextView* contextPage(WorkspaceWindow& window)
    {
        return qobject_cast<PersonalContextView*>(window.page());
    }
    // Runs the event loop until the model has finished its work and its content can be read. A
    // timeout is recorded as a failure, but the calling test carries on.
    static void settle(PersonalContextView& view)
    {
        EXPECT_TRUE(processEventsUntil([&] { return !view.model().busy() && view.model().readable(); }));
    }
    // Builds an entry that counts as reviewed, resting on the given dictations. Each source is
    // stored as a reference made from the capture as it is now, so a capture that later changes or
    // goes away no longer matches it.
    ContextEntry approvedEntry(std::vector<CaptureResult> sources) const
    {
        ContextEntry entry;
        entry.id = QUuid::createUuid();
        entry.text = QStringLiteral("Rests on %1 dictations.").arg(sources.size());
        for (const CaptureResult& source : sources)
            entry.sources.push_back(ContextHistorySnapshot::reference(source));
        // Puts the references in the order of their identifiers' text form, whatever order the
        // caller passed them in.
        std::sort(entry.sources.begin(), entry.sources.end(),
            [](const auto& a, const auto& b) { return uuidString(a.recordID) < uuidString(b.recordID); });
        // The two times lie one day before and thirty days after the test clock's present, so the
        // approval has begun and has not run out.
        entry.approval = ContextApproval { 1, clock.date() - kDay, clock.date() + 30 * kDay };
        return entry;
    }
};

TEST_F(ContextPageTest, EachWindowShowsTheStatementsOverTheLibraryWithAModelOfItsOwn)
{
    setHistory({ QUuid::createUuid(), QUuid::createUuid() });
    const std::vector<CaptureResult> history(root->store().data().history.begin(), root->store().data().history.end());
    CaptureResult archived;
    archived.id = QUuid::createUuid();
    archived.text = QStringLiteral("An imported dictation.");
    archived.createdAt = clock.date() - 5;
    test::waitFor(root->store().archive().insert({ archived }));
    // The first entry mixes a recent dictation with an archived one, so its sources have to be
    // looked up in both places. The second rests on a single recent dictation, the one removed
    // further down.
    const ContextEntry first = approvedEntry({ history[0], archived });
    const ContextEntry second = approvedEntry({ history[1] });
    const QString file = QDir(root->store().files().folder()).filePath(QStringLiteral("personal-context.json"));
    QDir().mkpath(root->store().files().folder());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(PersonalContextFile::encode(PersonalContext { 1, { first, second } }));
    // Closing flushes the file to disk. It has to be complete before the windows open, because
    // their models read it from there.
    out.close();

    WorkspaceWindow& one = openWindow(Section::context);
    WorkspaceWindow& two = openWindow(Section::context);
    PersonalContextView* page = contextPage(one);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(contextPage(two), nullptr);
    // Compares addresses: two windows over the same library must not share one model.
    EXPECT_NE(&page->model(), &contextPage(two)->model());
    settle(*page);
    auto* row = page->findChild<ContextEntryRow*>(QStringLiteral("context.row.") + uuidString(first.id));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->reviewText().startsWith(QStringLiteral("Reviewed \u00B7 expires ")));

    const std::set<QUuid> both { first.id, second.id };
    const ContextExport exported = test::waitFor(page->model().prepareExport(both));
    EXPECT_EQ(exported.entries.size(), 2u);

    // This was the second entry's one source. The first entry is untouched, yet exporting both
    // together now fails as a whole instead of leaving the broken entry out.
    test::waitFor(root->store().removeHistory(history[1].id));
    EXPECT_ANY_THROW(test::waitFor(page->model().prepareExport(both)));
    EXPECT_EQ(page->model().message(),
        QStringLiteral("A source changed or was removed. Open the entry, review its sources and save it again."));
}

TEST_F(ContextPageTest, NewEntryOpensTheEditorOverThePagesModel)
{
    WorkspaceWindow& window = openWindow(Section::context);
    PersonalContextView* page = contextPage(window);
    ASSERT_NE(page, nullptr);
    settle(*page);
    auto* create = page->findChild<QPushButton*>(QStringLiteral("context.new"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(page->findChild<QPushButton*>(QStringLiteral("context.start")), nullptr);
    create->click();
    auto* editor = qobject_cast<ContextEntryEditor*>(page->editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New context entry"));
    editor->reject();
    // The page lets go of the editor through the event loop, not within the reject call, so the
    // test waits for the pointer to clear before checking it.
    processEventsUntil([&] { return page->editor() == nullptr; });
    EXPECT_EQ(page->editor(), nullptr);
}

} // namespace
} // namespace cantomelle::test
