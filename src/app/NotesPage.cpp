/*
 * Registers the builder of the Notes section, which runs for each window that shows it. The
 * builder stacks the heading, the optional meetings and the notes workspace, which holds the
 * capture view. All windows share one note session, and its change signal keeps each page's entry
 * for the note in progress up to date.
 */
#include "app/NotesPage.h"

#include "app/workspace/MicrophonePicker.h"
#include "app/workspace/PageHeadings.h"
#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceServices.h"
#include "app/workspace/WorkspaceWindow.h"
#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/NoteSession.h"
#include "notecapture/views/NoteCaptureView.h"
#include "notes/NotesCapture.h"
#include "notes/ai/NotesAIConsentModel.h"
#include "notes/views/NotesSidebar.h"
#include "notes/views/NotesWorkspace.h"
#include "ui/DesktopMotion.h"
#include "ui/StudioPageHeading.h"
#include "ui/WorkspaceMotion.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace cantomelle {

void addNotesPage(WorkspacePages& pages, NoteSession& session, AudioInput& input, MeetingSourceSelection* meeting,
                  Clipboard& clipboard, const DesktopMotion& desktopMotion, const WorkspaceMotion& motion,
                  std::optional<NotesPageAI> notesAI)
{
    // The builder runs long after this call, so the session, the input and the clipboard must
    // outlive the pages. The meeting selection and the desktop motion are guarded and may go
    // earlier; the rest is copied.
    pages.setPage(Section::notes, [&session, &input, meeting = QPointer(meeting), &clipboard,
                                   desktop = QPointer(&desktopMotion), motion, notesAI](WorkspaceWindow& window) {
        NoteCaptureViewOptions options;
        options.clipboard = &clipboard;
        options.input = &input;
        options.meeting = meeting;
        options.makeMicrophonePicker = [&input](QWidget* parent) -> QWidget* { return new MicrophonePicker(input, parent); };
        // Worked out at each question, so a changed setting counts without rebuilding the page.
        options.reduceMotion = [desktop, motion] { return motion.reduced(desktop && desktop->reduceMotion()); };
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        const PageHeadingText heading = pageHeading(Section::notes);
        layout->addWidget(new StudioPageHeading(heading.title, heading.subtitle, heading.symbol, page));
        auto* capture = new NoteCaptureView(session, std::move(options));
        auto* notes = new NotesWorkspace(window.services().store, capture, &clipboard, page);
        if (notesAI) {
            // A copy, so that the consent and the account link set below stay with this window.
            NotesAIPageInputs inputs = notesAI->inputs;
            // Each window's Notes page asks for consent in its own sheet.
            inputs.consent = std::make_shared<NotesAIConsentModel>(inputs.client);
            inputs.openAccount = [window = QPointer(&window)] {
                if (window)
                    window->setSection(Section::account);
            };
            notes->setNotesAI(std::move(inputs));
            if (notesAI->watchAccess) {
                // The page is the receiver, so the watch ends with it. Without an access function
                // it counts as signed out.
                notesAI->watchAccess(notes, [notes, access = notesAI->inputs.access] {
                    notes->setNotesAIAccess(access ? access() : NotesAIAccess::signedOut);
                });
            }
        }
        // Full width above the list: the sidebar's column is too narrow for a meeting row. Like
        // a row of the list, it steps aside while a search is typed.
        if (const auto& comingUp = window.services().makeComingUp) {
            QWidget* meetings = comingUp(page);
            layout->addWidget(meetings);
            QObject::connect(&notes->sidebar().searchField(), &QLineEdit::textChanged, meetings,
                [meetings](const QString& query) { meetings->setVisible(query.isEmpty()); });
        }
        layout->addWidget(notes, 1);
        const auto follow = [notes, &session] { notes->setInProgress(NotesCapture::from(NoteSessionFields::of(session))); };
        QObject::connect(&session, &NoteSession::changed, notes, follow);
        // The signal tells of later changes only; without this call, a page built during a
        // recording would not show it until the next change.
        follow();
        // Once the page is on show, so that the editor has its window.
        const auto scratchpad = [notes, window = QPointer(&window)] {
            if (window && window->takeScratchpadRequest())
                notes->openScratchpad();
        };
        // Covers a request that comes while the page exists; the queued call below covers one made
        // before it was built.
        QObject::connect(&window, &WorkspaceWindow::stateChanged, notes, scratchpad, Qt::QueuedConnection);
        QMetaObject::invokeMethod(notes, scratchpad, Qt::QueuedConnection);
        return page;
    });
    // An open note's unsaved edits must outlive a visit to another section.
    pages.keepPage(Section::notes);
}

} // namespace cantomelle
