/*
 * Registers the Context page as a factory that runs per window. The history and the save panel are
 * captured by reference and must outlive the pages; the sharing source is copied.
 */
#include "app/ContextPage.h"

#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceServices.h"
#include "app/workspace/WorkspaceWindow.h"
#include "context/ui/ContextEntryEditor.h"
#include "context/ui/PersonalContextView.h"
#include "ui/DesktopMotion.h"

namespace cantomelle {

void addContextPage(WorkspacePages& pages, ContextHistoryProviding& history, ContextPageOptions options)
{
    // savePanel binds to the chooser itself, not to the options parameter, which is gone by the
    // time a page is built.
    pages.setPage(Section::context, [&history, &savePanel = options.savePanel, sharing = options.sharing](WorkspaceWindow& window) -> QWidget* {
        const WorkspaceServices& services = window.services();
        std::function<bool()> reduceMotion = [desktop = services.desktopMotion, motion = services.motion] {
            // Evaluated at each call, so a changed desktop setting is seen.
            return motion.reduced(desktop && desktop->reduceMotion());
        };
        PersonalContextView::EditorFactory makeEditor
            = [&history, reduceMotion](PersonalContextModel& model, std::optional<ContextEntry> entry, QWidget* parent) {
                  return static_cast<QDialog*>(new ContextEntryEditor(model, history, std::move(entry), reduceMotion, parent));
              };
        return new PersonalContextView(history, savePanel, std::move(makeEditor), sharing);
    });
}

} // namespace cantomelle
