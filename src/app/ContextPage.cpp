#include "app/ContextPage.h"

#include "app/workspace/WorkspacePages.h"
#include "context/ui/PersonalContextView.h"

namespace cantomelle {

void addContextPage(WorkspacePages& pages, ContextHistoryProviding& history, ContextPageOptions options)
{
    pages.setPage(Section::context, [&history, &savePanel = options.savePanel](WorkspaceWindow&) -> QWidget* {
        return new PersonalContextView(history, savePanel);
    });
}

} // namespace cantomelle
