/*
 * Exercises PersonalContextView over a library folder on disk, mostly by writing the context
 * document directly, opening or reloading the page, and reading its widgets by object name.
 * Entries are built by entry(), reach the file through plant() and show once settle() has seen the
 * load end. pageWithEditor() adds a factory for the real editor, so picking sources, saving and
 * approving go through the page's model. Store work is awaited with processEventsUntil(), whereas
 * typing pauses and expiry follow the test clock, which a test must move itself.
 */
#include "../ContextLibraryTest.h"
#include "../ContextRecords.h"
#include "FakeSaveLocationChooser.h"
#include "context/ContextHistorySnapshot.h"
#include "context/PersonalContextFile.h"
#include "context/PersonalContextModel.h"
#include "context/PersonalContextStore.h"
#include "context/ui/ContextEntryEditor.h"
#include "context/ui/ContextEntryRow.h"
#include "context/ui/ContextSourcePicker.h"
#include "context/ui/ContextExportPreview.h"
#include "context/ui/ContextSheet.h"
#include "context/ui/PersonalContextView.h"
#include "runtime/ReferenceDate.h"
#include "support/EventLoop.h"
#include "support/TextPrinter.h"
#include "support/Warnings.h"
#include "ui/HairlineDivider.h"
#include "ui/StudioColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Seconds in a day, the unit of the clock's dates and of an expiry.
constexpr double kDay = 86'400;

class PersonalContextViewTest : public test::ContextLibraryTest {
protected:
    QString contextFile() const { return QDir(libraryFolder()).filePath(QStringLiteral("personal-context.json")); }

    ContextEntry entry(ContextSection section, std::initializer_list<CaptureResult> sources,
        std::optional<double> expiresAt = std::nullopt) const
    {
        ContextEntry made = test::someEntry(QStringLiteral("About %1").arg(rawValue(section)));
        made.section = section;
        made.sources.clear();
        for (const CaptureResult& source : sources)
            made.sources.push_back(ContextHistorySnapshot::reference(source));
        // Sorted by the text of the record id, so { newer, older } and { older, newer } give the
        // same list of sources.
        std::sort(made.sources.begin(), made.sources.end(), [](const auto& a, const auto& b) {
            return uuidString(a.recordID) < uuidString(b.recordID);
        });
        // The approval is dated a day back, so an expiry equal to clock.date() gives an entry that
        // was reviewed and has just run out. With no expiry passed, the entry keeps the approval
        // state of someEntry(), which the rows are expected to show as needing review.
        if (expiresAt)
            made.approval = ContextApproval { 1, clock.date() - kDay, *expiresAt };
        return made;
    }
    // Replaces the whole document behind the store's back, as another writer would. A page that is
    // already open keeps its old document until reload(), and the tests use that to cause a
    // conflict.
    void plant(std::vector<ContextEntry> entries) const
    {
        writeRaw(contextFile(), PersonalContextFile::encode(PersonalContext { 1, std::move(entries) }));
    }
    // A shown page that has finished its first load.
    std::unique_ptr<PersonalContextView> page()
    {
        // No editor factory is passed, and this is what leaves the page without its entrances for
        // new entries.
        auto view = std::make_unique<PersonalContextView>(*history, chooser);
        view->resize(720, 640);
        view->show();
        settle(*view);
        return view;
    }
    // A shown page whose entrances open the real editor over the real history.
    std::unique_ptr<PersonalContextView> pageWithEditor()
    {
        // The lambda keeps a reference to the fixture for its history, so the page must not
        // outlive the fixture; in these tests it is a local of the test body.
        PersonalContextView::EditorFactory makeEditor
            = [this](PersonalContextModel& model, std::optional<ContextEntry> opened, QWidget* parent) {
                  auto* editor = new ContextEntryEditor(model, *history, std::move(opened), [] { return true; }, parent);
                  editor->resize(900, 740);
                  return static_cast<QDialog*>(editor);
              };
        auto view = std::make_unique<PersonalContextView>(*history, chooser, std::move(makeEditor));
        view->resize(720, 640);
        view->show();
        settle(*view);
        return view;
    }
    static ContextEntryEditor* editorOf(PersonalContextView& view)
    {
        return qobject_cast<ContextEntryEditor*>(view.editor());
    }
    // Chooses `chosen` in the editor's picker: `query` in Recent, or the first Imported page.
    void choose(ContextEntryEditor& editor, const std::vector<std::pair<QString, bool>>& picks)
    {
        editor.chooseSources();
        // chooseSources() has to come first, since it opens the picker that is dereferenced here.
        ContextSourcePicker& picker = *editor.picker();
        for (const auto& [query, imported] : picks) {
            picker.setImported(imported);
            picker.setQuery(query);
            test::runUntilIdle();
            // Recent answers once the queue is drained. Imported first waits for the typing pause
            // on the test clock and then for a real read of the archive, hence the second wait.
            if (imported) {
                clock.advance(ContextSourcePicker::typingPause);
                ASSERT_TRUE(test::processEventsUntil([&] { return !picker.busy(); }));
            }
            // A failed ASSERT leaves this helper but not the test that called it, so the caller's
            // own checks still run afterwards.
            ASSERT_FALSE(picker.visibleRows().empty()) << query.toStdString();
            // Toggles the first match. If an earlier pick had already ticked that record, this
            // would untick it, so the queries must lead to different records.
            picker.toggleSource(picker.visibleRows().front().id);
        }
        // A successful confirmation closes the picker and may delete it while events run. The
        // QPointer turns null then, whereas the reference above would dangle.
        const QPointer<ContextSourcePicker> open(&picker);
        picker.confirmSelection();
        ASSERT_TRUE(test::processEventsUntil([&] { return !open || !open->isVisible(); }));
    }
    void settleEditor(PersonalContextView& view)
    {
        // The model going idle ends the save or the approval; draining the queue afterwards lets
        // the editor and the rows take up the result.
        ASSERT_TRUE(test::processEventsUntil([&] { return !view.model().busy(); }));
        test::runUntilIdle();
    }
    void settle(PersonalContextView& view)
    {
        EXPECT_TRUE(test::processEventsUntil([&] {
            // Not being busy is not enough: a page with neither a readable document nor a message
            // has not finished its first load. The message covers a load that failed.
            return !view.model().busy() && (view.model().readable() || view.model().message());
        }));
        test::runUntilIdle();
    }
    static ContextEntryRow* row(PersonalContextView& view, const ContextEntry& entry)
    {
        return view.findChild<ContextEntryRow*>(QStringLiteral("context.row.") + uuidString(entry.id));
    }
    static QToolButton* tick(PersonalContextView& view, const ContextEntry& entry)
    {
        return view.findChild<QToolButton*>(QStringLiteral("context.select.") + uuidString(entry.id));
    }
    static QStringList sectionTitles(PersonalContextView& view)
    {
        QStringList titles;
        // The titles come in the order of the widget tree, which the tests compare with the order
        // of the sections.
        for (QLabel* label : view.findChildren<QLabel*>()) {
            if (label->objectName().startsWith(QStringLiteral("context.section.")))
                titles << label->text();
        }
        return titles;
    }
    // Needs askToReset() before it, since the confirmation box is dereferenced without a check.
    // The button is found by its text, so the wording is part of what is tested.
    static void confirmReset(PersonalContextView& view)
    {
        for (QAbstractButton* button : view.findChild<QMessageBox*>(QStringLiteral("confirmation"))->buttons()) {
            if (button->text() == QStringLiteral("Reset Personal Context"))
                button->click();
        }
    }
    static QString messageShown(PersonalContextView& view)
    {
        QWidget* row = view.findChild<QWidget*>(QStringLiteral("context.error"));
        // isHidden() tells whether the row itself was hidden, so the answer does not depend on
        // whether the page around it is visible.
        if (!row || row->isHidden())
            return {};
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                return label->text();
        }
        return {};
    }

    test::FakeSaveLocationChooser chooser;
    test::ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
};

TEST_F(PersonalContextViewTest, SectionsWithoutEntriesAreLeftOut)
{
    // Both entries share a section, so one title is expected and not one for each entry.
    plant({ entry(ContextSection::aboutMe, { newer }), entry(ContextSection::aboutMe, { older }) });
    auto view = page();
    EXPECT_EQ(sectionTitles(*view), QStringList { QStringLiteral("About me") });
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("context.empty"))->isHidden());
}

TEST_F(PersonalContextViewTest, AnEmptyReadableDocumentShowsTheEmptyState)
{
    // Nothing is planted, and the page must take that as a readable document without entries: no
    // message and no retry.
    auto view = page();
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("context.empty"))->isHidden());
    EXPECT_TRUE(messageShown(*view).isEmpty());
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("context.retry"))->isVisible());
}

TEST_F(PersonalContextViewTest, EachRowTellsItsReviewAtThisInstant)
{
    const ContextEntry open = entry(ContextSection::writingStyle, { newer });
    // The expiry equals the present instant, and the row must already read as expired: the last
    // valid moment lies before the expiry.
    const ContextEntry expired = entry(ContextSection::terminology, { newer, older }, clock.date());
    const double tomorrow = clock.date() + kDay;
    const ContextEntry reviewed = entry(ContextSection::currentWork, { newer, older, dictation(QStringLiteral("Third")) }, tomorrow);
    plant({ open, expired, reviewed });
    auto view = page();
    EXPECT_EQ(sectionTitles(*view),
        (QStringList { QStringLiteral("Writing style"), QStringLiteral("Terminology"), QStringLiteral("Current work") }));
    EXPECT_EQ(row(*view, open)->reviewText(), QStringLiteral("Needs your review"));
    EXPECT_EQ(row(*view, expired)->reviewText(),
        QStringLiteral("Expired \u00B7 review again\nSources checked again at export"));
    EXPECT_EQ(row(*view, reviewed)->reviewText(),
        QStringLiteral("Reviewed \u00B7 expires ") + ReferenceDate::format(tomorrow, QStringLiteral("yMMMd"))
            + QStringLiteral("\nSources checked again at export"));
    EXPECT_EQ(row(*view, open)->factsText(), QStringLiteral("Preference \u00B7 1 source"));
    EXPECT_EQ(row(*view, expired)->factsText(), QStringLiteral("Preference \u00B7 2 sources"));
    EXPECT_EQ(row(*view, reviewed)->factsText(), QStringLiteral("Preference \u00B7 3 sources"));
}

TEST_F(PersonalContextViewTest, ARowsFactsStayOnOneLineInANarrowWindow)
{
    const ContextEntry open = entry(ContextSection::writingStyle, { newer });
    plant({ open });
    auto view = page();
    view->resize(360, 600);
    view->show();
    QApplication::processEvents();
    const QString facts = row(*view, open)->factsText();
    QLabel* label = nullptr;
    for (QLabel* candidate : row(*view, open)->findChildren<QLabel*>())
        if (candidate->text() == facts)
            label = candidate;
    ASSERT_NE(label, nullptr);
    // At least the full width of the text means that nothing is cut off, and a height under two
    // line spacings means that it has not wrapped.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(facts));
    EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());
}

TEST_F(PersonalContextViewTest, AnExpiryBeyondTheCalendarIsShownAsItsLastDay)
{
    // 1e300 seconds lies far beyond any calendar date. The row must still name a day, held to the
    // year 9999.
    const ContextEntry far = entry(ContextSection::aboutMe, { newer }, 1e300);
    plant({ far });
    auto view = page();
    EXPECT_TRUE(row(*view, far)->reviewText().startsWith(QStringLiteral("Reviewed \u00B7 expires ")));
    EXPECT_TRUE(row(*view, far)->reviewText().contains(QStringLiteral("9999")));
}

TEST_F(PersonalContextViewTest, ExportCountsTheTickedEntries)
{
    const ContextEntry a = entry(ContextSection::aboutMe, { newer }, clock.date() + kDay);
    const ContextEntry b = entry(ContextSection::aboutMe, { older }, clock.date() + kDay);
    plant({ a, b });
    auto view = page();
    // The count is part of the label, and at zero the button is disabled, so an export cannot
    // begin without a ticked entry.
    EXPECT_EQ(view->exportButton().text(), QStringLiteral("Export 0"));
    EXPECT_FALSE(view->exportButton().isEnabled());
    tick(*view, a)->click();
    tick(*view, b)->click();
    EXPECT_EQ(view->exportButton().text(), QStringLiteral("Export 2"));
    EXPECT_TRUE(view->exportButton().isEnabled());
    EXPECT_EQ(tick(*view, a)->accessibleDescription(), QStringLiteral("Selected"));
    EXPECT_EQ(tick(*view, a)->accessibleName(), QStringLiteral("Include About me entry in export"));

    view->exportButton().click();
    // The preview comes up after asynchronous work, so the click alone does not produce it.
    ASSERT_TRUE(test::processEventsUntil([&] { return view->preview() != nullptr; }));
    EXPECT_TRUE(view->preview()->summaryText().startsWith(QStringLiteral("This export includes 2 reviewed statements.")));
    // The page must have let go of the library by the time the preview stands, or other library
    // work would be held up while somebody reads it.
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(PersonalContextViewTest, AnExpiredEntryIsNotExportedAndTheMessageSaysWhy)
{
    const ContextEntry expired = entry(ContextSection::aboutMe, { newer }, clock.date());
    plant({ expired });
    auto view = page();
    // Ticking takes an expired entry without complaint; the review is checked when the export is
    // started.
    tick(*view, expired)->click();
    view->exportButton().click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !messageShown(*view).isEmpty(); }));
    EXPECT_EQ(messageShown(*view), QStringLiteral("Review is needed. Check the latest wording and expiry before exporting."));
    EXPECT_EQ(view->preview(), nullptr);
}

TEST_F(PersonalContextViewTest, AFileThatCannotBeOpenedOffersRetry)
{
    writeRaw(contextFile(), "garbage");
    auto view = page();
    EXPECT_EQ(messageShown(*view), PersonalContextModel::openFailureText());
    EXPECT_TRUE(view->findChild<QPushButton*>(QStringLiteral("context.retry"))->isVisible());
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("context.empty"))->isHidden());
    EXPECT_FALSE(view->manageButton().menu()->actions().at(1)->isEnabled()) << "no reset";
    // Failing to open the document must not overwrite it, so the bytes on disk stay as they were.
    EXPECT_EQ(contents(contextFile()), "garbage");

    // The file is put right from outside, and the retry must read it anew and take the message
    // away.
    plant({ entry(ContextSection::aboutMe, { newer }) });
    view->findChild<QPushButton*>(QStringLiteral("context.retry"))->click();
    settle(*view);
    EXPECT_TRUE(view->model().readable());
    EXPECT_TRUE(messageShown(*view).isEmpty());
}

TEST_F(PersonalContextViewTest, EntriesThatWentLeaveTheSelection)
{
    const ContextEntry kept = entry(ContextSection::aboutMe, { newer });
    const ContextEntry gone = entry(ContextSection::aboutMe, { older });
    plant({ kept, gone });
    auto view = page();
    tick(*view, kept)->click();
    tick(*view, gone)->click();
    // The second entry disappears from disk while both are ticked. The reload must drop its id
    // from the selection, so the count falls from 2 to 1, and keep the tick on the other.
    plant({ kept });
    view->reload();
    settle(*view);
    EXPECT_EQ(view->selected(), std::set { kept.id });
    EXPECT_EQ(view->exportButton().text(), QStringLiteral("Export 1"));
    EXPECT_TRUE(tick(*view, kept)->isChecked());
}

TEST_F(PersonalContextViewTest, AResetEmptiesTheSelectionEvenWhenItFails)
{
    const ContextEntry a = entry(ContextSection::aboutMe, { newer });
    plant({ a });
    auto view = page();
    tick(*view, a)->click();
    // Another writer first: the reset fails with the changed-on-disk sentence.
    plant({ a, entry(ContextSection::terminology, { older }) });
    view->askToReset();
    auto* box = view->findChild<QMessageBox*>(QStringLiteral("confirmation"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Reset Personal Context?"));
    confirmReset(*view);
    ASSERT_TRUE(test::processEventsUntil([&] { return !messageShown(*view).isEmpty(); }));
    EXPECT_EQ(messageShown(*view), QStringLiteral("Personal Context changed in another window. Reload before editing again."));
    // The reset was refused, yet the selection is gone: it is emptied whatever the outcome.
    EXPECT_TRUE(view->selected().empty());
    EXPECT_EQ(view->exportButton().text(), QStringLiteral("Export 0"));

    // The reload takes up the document the other writer left, so the second reset starts from what
    // is on disk and goes through.
    view->reload();
    settle(*view);
    // Ticked again, because the failed reset had emptied the selection and the check after the
    // second one would prove nothing.
    tick(*view, a)->click();
    view->askToReset();
    confirmReset(*view);
    ASSERT_TRUE(test::processEventsUntil([&] { return view->model().document().entries.empty() && !view->model().busy(); }));
    EXPECT_TRUE(view->selected().empty());
    EXPECT_EQ(PersonalContextFile::decode(contents(contextFile())), PersonalContext {}) << "the file stays, empty";
}

TEST_F(PersonalContextViewTest, WithoutSharingThereIsNoSharingDivider)
{
    auto view = page();
    int dividers = 0;
    // Looks at direct children alone, so dividers inside nested widgets do not change the count of
    // 2.
    for (QObject* child : view->children())
        dividers += qobject_cast<HairlineDivider*>(child) ? 1 : 0;
    EXPECT_EQ(dividers, 2);
}

TEST_F(PersonalContextViewTest, WithoutAnEditorThereIsNoEntrance)
{
    auto view = page();
    // findChild() also finds hidden widgets, so null means that the button was not built at all.
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("context.new")), nullptr);
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("context.start")), nullptr);
}

TEST_F(PersonalContextViewTest, AStatementFromThreeDictationsIsSavedApprovedAndNeedsReviewAfterAnEdit)
{
    const CaptureResult archived = dictation(QStringLiteral("Imported: I draft in the morning."), 40);
    test::waitFor(store->archive().insert({ archived }));
    auto view = pageWithEditor();
    view->findChild<QPushButton*>(QStringLiteral("context.start"))->click();
    ASSERT_NE(editorOf(*view), nullptr);
    ContextEntryEditor& editor = *editorOf(*view);
    EXPECT_EQ(editor.sheet().title(), QStringLiteral("New context entry"));

    // The three picks switch from Recent to Imported and back, so the selection has to survive
    // both changes. If the third pick met the first record again it would untick it, and 1 record
    // would be left instead of 3.
    choose(editor, { { QStringLiteral("COMPILERS"), false }, { QString(), true }, { QString(), false } });
    ASSERT_EQ(editor.records().size(), 3u);
    EXPECT_EQ(editor.records().front().id, newer.id);
    editor.findChild<QPlainTextEdit*>(QStringLiteral("context.statement"))->setPlainText(QStringLiteral("I keep replies short."));
    editor.save();
    settleEditor(*view);
    ASSERT_TRUE(editor.savedEntry());
    EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("context.status"))->text(), QStringLiteral("Saved on this device"));

    editor.findChild<QCheckBox*>(QStringLiteral("context.reviewConsent"))->click();
    // The expiry and the consent are given before the approve button is clicked, and the entry has
    // been saved by then.
    editor.setExpiresAt(clock.date() + 10 * kDay);
    editor.findChild<QPushButton*>(QStringLiteral("context.approve"))->click();
    settleEditor(*view);
    // A copy, because the editor's saved entry may change with the next save. After that save
    // `saved` serves to find the row by its id, which stays the same.
    const ContextEntry saved = *editor.savedEntry();
    ASSERT_TRUE(saved.approval);
    EXPECT_TRUE(row(*view, saved)->reviewText().startsWith(QStringLiteral("Reviewed \u00B7 expires ")));

    editor.findChild<QPlainTextEdit*>(QStringLiteral("context.statement"))->setPlainText(QStringLiteral("I keep replies shorter."));
    // The approval belongs to the wording that was reviewed, so saving a changed statement must
    // put the entry back to needing review although its expiry is ten days off.
    editor.save();
    settleEditor(*view);
    EXPECT_TRUE(row(*view, saved)->reviewText().startsWith(QStringLiteral("Needs your review")));
    editor.reject();
    // The editor goes away through the event loop, so the page reports none after the queue has
    // been drained.
    test::runUntilIdle();
    EXPECT_EQ(view->editor(), nullptr);
}

TEST_F(PersonalContextViewTest, TheButtonsGoBelowTheTitleWhenTheyDoNotFit)
{
    auto view = page();
    EXPECT_TRUE(view->wideHeader());
    // The page starts 720 wide, where title and buttons fit side by side; at 260 they do not. The
    // page is visible, so resize() lays it out at once and no wait is needed.
    view->resize(260, 640);
    EXPECT_FALSE(view->wideHeader());
}

} // namespace

namespace {

// Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
void keepScreenshot(QWidget& widget, const QString& name)
{
    // Pictures never decide a test: without the variable nothing is grabbed, and the result of
    // save() is not looked at.
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Walks through the page, the preview, the editor and the picker in one run, so each step depends
// on the state the last one left. The checks are few: mostly waits that keep a picture from
// showing a half-loaded sheet.
TEST_F(PersonalContextViewTest, ThePageAsAPersonSeesIt)
{
    auto view = page();
    keepScreenshot(*view, QStringLiteral("context-empty"));

    ContextEntry style = entry(ContextSection::writingStyle, { newer }, clock.date() + 30 * kDay);
    style.text = QStringLiteral("Keeps replies short and plain; no exclamation marks.");
    ContextEntry work = entry(ContextSection::currentWork, { newer, older }, clock.date() + 90 * kDay);
    work.text = QStringLiteral("Works on the register allocator of a C compiler this quarter.");
    work.kind = ContextStatementKind::confirmedFact;
    // No expiry is passed for this entry, so it shows as needing review. It stays unticked below,
    // and the export takes the two reviewed ones.
    ContextEntry me = entry(ContextSection::aboutMe, { older });
    me.text = QStringLiteral("Lives in Lyon and writes in English and French.");
    plant({ style, work, me });
    view->reload();
    settle(*view);
    tick(*view, style)->click();
    tick(*view, work)->click();
    keepScreenshot(*view, QStringLiteral("context-entries"));

    view->exportButton().click();
    ASSERT_TRUE(test::processEventsUntil([&] { return view->preview() != nullptr; }));
    ContextExportPreview& preview = *view->preview();
    test::runUntilIdle();
    keepScreenshot(preview, QStringLiteral("context-preview-markdown"));
    preview.setJson(true);
    keepScreenshot(preview, QStringLiteral("context-preview-json"));
    preview.close();

    // Gives the Imported list a record to show later; it must be stored before that list asks for
    // its first page.
    test::waitFor(store->archive().insert({ dictation(QStringLiteral("Imported: drafts replies before standup."), 60) }));
    // The sheets in the application's own dark palette.
    const QPalette lightPalette = QApplication::palette();
    // The palette belongs to the whole application, so it is set before the page and its sheets
    // are built and put back once they are gone.
    QApplication::setPalette(studioDarkPalette());
    auto withEditor = pageWithEditor();
    withEditor->openEditor(std::nullopt);
    ContextEntryEditor& created = *editorOf(*withEditor);
    keepScreenshot(created, QStringLiteral("context-editor-new"));
    created.chooseSources();
    created.picker()->setQuery(QStringLiteral("short"));
    test::runUntilIdle();
    created.picker()->toggleSource(newer.id);
    keepScreenshot(*created.picker(), QStringLiteral("context-picker-recent-search"));
    created.picker()->setImported(true);
    created.picker()->setQuery(QString());
    // Changing the list and the query starts the typing pause again. The clock is moved after the
    // queue is drained, and the archive read is then awaited in real time.
    test::runUntilIdle();
    clock.advance(ContextSourcePicker::typingPause);
    ASSERT_TRUE(test::processEventsUntil([&] { return !created.picker()->busy(); }));
    test::runUntilIdle();
    keepScreenshot(*created.picker(), QStringLiteral("context-picker-imported"));
    // The picker is closed before the editor that owns it, so each is dismissed from its own idle
    // state.
    created.picker()->reject();
    created.reject();
    test::runUntilIdle();
    withEditor->openEditor(style);
    // Opening an existing entry loads its sources first; a picture taken earlier would show the
    // editor without them.
    ASSERT_TRUE(test::processEventsUntil([&] { return editorOf(*withEditor) && !editorOf(*withEditor)->loading(); }));
    test::runUntilIdle();
    keepScreenshot(*editorOf(*withEditor), QStringLiteral("context-editor-approved"));
    // The minimum size is lifted first, since Qt would otherwise hold resize() to it and the
    // narrow layout might not be reached.
    editorOf(*withEditor)->setMinimumSize(0, 0);
    editorOf(*withEditor)->resize(700, 900);
    test::runUntilIdle();
    EXPECT_FALSE(editorOf(*withEditor)->wideLayout());
    keepScreenshot(*editorOf(*withEditor), QStringLiteral("context-editor-narrow"));
    editorOf(*withEditor)->reject();
    test::runUntilIdle();
    // Destroyed before the palette changes back, so the dark sheets are not repainted in light
    // colours.
    withEditor.reset();
    QApplication::setPalette(lightPalette);
    auto lightEditor = pageWithEditor();
    lightEditor->openEditor(std::nullopt);
    keepScreenshot(*editorOf(*lightEditor), QStringLiteral("context-editor-new-light"));
    editorOf(*lightEditor)->reject();
    test::runUntilIdle();
    lightEditor.reset();

    // The first page is still open with its entries shown. After the reload it must give way to
    // the failure message, as a page that never loaded does.
    writeRaw(contextFile(), "garbage");
    view->reload();
    settle(*view);
    keepScreenshot(*view, QStringLiteral("context-failure"));
    EXPECT_EQ(messageShown(*view), PersonalContextModel::openFailureText());
}

} // namespace
