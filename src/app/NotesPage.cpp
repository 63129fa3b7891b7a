#include "app/NotesPage.h"

#include "app/workspace/MicrophonePicker.h"
#include "app/workspace/PageHeadings.h"
#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceServices.h"
#include "app/workspace/WorkspaceWindow.h"
#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/views/NoteCaptureView.h"
#include "ui/DesktopMotion.h"
#include "ui/StudioPageHeading.h"
#include "ui/WorkspaceMotion.h"

#include <QPointer>
#include <QVBoxLayout>

namespace cantomelle {

void addNotesPage(WorkspacePages& pages, NoteSession& session, AudioInput& input, MeetingSourceSelection* meeting,
                  Clipboard& clipboard, const DesktopMotion& desktopMotion, const WorkspaceMotion& motion)
{
    pages.setPage(Section::notes, [&session, &input, meeting = QPointer(meeting), &clipboard,
                                   desktop = QPointer(&desktopMotion), motion](WorkspaceWindow& window) {
        NoteCaptureViewOptions options;
        options.clipboard = &clipboard;
        options.input = &input;
        options.meeting = meeting;
        options.makeMicrophonePicker = [&input](QWidget* parent) -> QWidget* { return new MicrophonePicker(input, parent); };
        options.reduceMotion = [desktop, motion] { return motion.reduced(desktop && desktop->reduceMotion()); };
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        const PageHeadingText heading = pageHeading(Section::notes);
        layout->addWidget(new StudioPageHeading(heading.title, heading.subtitle, heading.symbol, page));
        if (const auto& comingUp = window.services().makeComingUp)
            layout->addWidget(comingUp(page));
        layout->addWidget(new NoteCaptureView(session, std::move(options), page), 1);
        return page;
    });
}

} // namespace cantomelle
