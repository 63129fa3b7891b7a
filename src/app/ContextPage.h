#pragma once

#include "context/PersonalContextSharingModel.h"

namespace cantomelle {

class ContextHistoryProviding;
class SaveLocationChooser;
class WorkspacePages;

struct ContextPageOptions {
    // Where an export is saved.
    SaveLocationChooser& savePanel;
    // Present only while sharing is possible; the page then shows "Connected apps".
    PersonalContextSharingModel::Source sharing;
};

// The Context section shows the personal context over the library's history, with the entry
// editor and its source picker; each window builds its own page, with a model of its own,
// each time it enters the section.
void addContextPage(WorkspacePages& pages, ContextHistoryProviding& history, ContextPageOptions options);

} // namespace cantomelle
