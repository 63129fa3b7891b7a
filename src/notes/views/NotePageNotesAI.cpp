/*
 * Adds the summary tab and the ask box to the note page and runs summaries for it. summarize()
 * starts a detached coroutine with copies of the note and its existing flag, and gives the
 * controller callbacks to read the library copy, read the working copy and write the summary. The
 * placement that comes back decides what changes in the working copy and the original.
 */
#include "notes/views/NotePage.h"

#include "notes/ai/NoteSummaryController.h"
#include "notes/ai/NotesAskThread.h"
#include "notes/views/AskBox.h"
#include "notes/views/NoteSummaryTab.h"
#include "store/LibraryStore.h"
#include "ui/HairlineDivider.h"

#include <QBoxLayout>
#include <QStackedWidget>

namespace cantomelle {

namespace {

std::optional<SavedNote> libraryCopy(const LibraryStore& store, const QUuid& id)
{
    for (const SavedNote& note : store.data().notes) {
        if (note.id == id)
            return note;
    }
    return std::nullopt;
}

QCoro::Task<void> storeSummary(LibraryStore& store, NoteSummary summary, QUuid id)
{
    QCoro::Task<void> writing = store.setNoteSummary(std::move(summary), id);
    co_await writing;
}

} // namespace

void NotePage::buildNotesAI(QBoxLayout& column)
{
    // With no access function the page starts as signed out.
    const NotesAIAccess access = m_notesAI->access ? m_notesAI->access() : NotesAIAccess::signedOut;
    m_summaries = std::make_shared<NoteSummaryController>(m_notesAI->client, m_notesAI->consent, m_notesAI->locale);
    m_asking = std::make_shared<NotesAskThread>(m_notesAI->client, m_notesAI->consent, m_notesAI->locale);
    m_summaryTab = new NoteSummaryTab(m_summaries, access, m_content);
    m_summaryTab->setNote(m_note);
    // Added after thoughts and transcript, so it gets index 2, the one setTab() uses for the
    // summary.
    m_content->addWidget(m_summaryTab);
    connect(m_summaryTab, &NoteSummaryTab::summarize, this, &NotePage::summarize);
    // The page's own note as it is when the question is asked, never another one.
    NotesAskThread::PickFunction pick = [self = QPointer(this)](const QString&) -> NotesAskThread::PickWork {
        if (!self)
            return [] { return std::vector<NotesAIPicker::Pick> {}; };
        // The returned work owns a copy of the note and does not need the page when it runs.
        return [note = self->m_note] { return NotesAIPicker::pickNote(note); };
    };
    m_askBox = new AskBox(m_asking, access, QStringLiteral("Ask about this note"), std::move(pick),
        [](const QUuid&) { return std::optional<QString>(); }, {}, this);
    column.addWidget(new HairlineDivider(this));
    column.addWidget(m_askBox);
    // An empty function connected to the signals would throw when called, so the links are made
    // only when there is one.
    if (m_notesAI->openAccount) {
        connect(m_summaryTab, &NoteSummaryTab::openAccount, this, m_notesAI->openAccount);
        connect(m_askBox, &AskBox::openAccount, this, m_notesAI->openAccount);
    }
}

void NotePage::setNotesAIAccess(NotesAIAccess access)
{
    if (m_summaryTab)
        m_summaryTab->setAccess(access);
    if (m_askBox)
        m_askBox->setAccess(access);
}

void NotePage::summarize()
{
    if (!m_summaries)
        return;
    auto running = [self = QPointer(this), controller = m_summaries, note = m_note, existing = m_isExisting,
                       store = &m_store] { return runSummary(self, controller, *store, note, existing); };
    // Detached and without m_working, so the page can still save or delete while a summary runs.
    spawnDetached(std::move(running));
}

QCoro::Task<void> NotePage::runSummary(QPointer<NotePage> self, std::shared_ptr<NoteSummaryController> controller,
    LibraryStore& store, SavedNote note, bool existing)
{
    NoteSummaryController::PageRequest request;
    // Read before the note is moved into the request on the next line.
    const QUuid id = note.id;
    request.note = std::move(note);
    request.existsInLibrary = existing;
    request.libraryCopy = [&store, id] { return libraryCopy(store, id); };
    // A page that went away shows nothing: its working copy is no longer the note summarized.
    request.workingCopy = [self] { return self ? self->m_note : SavedNote {}; };
    request.write = [&store, id](NoteSummary summary) { return storeSummary(store, std::move(summary), id); };
    request.retry = [self] {
        if (self)
            self->summarize();
    };
    QCoro::Task<std::optional<NoteSummaryController::PagePlacement>> asking
        = controller->summarizeForPage(std::move(request));
    const std::optional<NoteSummaryController::PagePlacement> placement = co_await asking;
    if (!placement || !self)
        co_return;
    // When the summary is both stored and shown, both copies get it, so it does not by itself make
    // the page dirty.
    if (placement->stored)
        self->m_original.summary = placement->summary;
    if (placement->showOnPage)
        self->m_note.summary = placement->summary;
    if (placement->storeFailure)
        self->setError(placement->storeFailure);
    self->m_summaryTab->setNote(self->m_note);
    self->refresh();
}

} // namespace cantomelle
