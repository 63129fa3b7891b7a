/*
 * Registers the builders of the Dictionary, Snippets and Style pages. Each builder keeps a copy of
 * the services, but most of its members are references, so the objects behind them must outlive
 * the pages.
 */
#include "app/PersonalizePages.h"

#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceWindow.h"
#include "librarypages/PersonalizeLibraryPage.h"
#include "personalize/WritingPreferenceModel.h"
#include "personalize/views/StyleSettingsPage.h"
#include "platform/linux/LinuxApplicationAliases.h"

namespace cantomelle {

namespace {

// One model per window, made with the window's first Style page and kept as long as it.
WritingPreferenceModel& writingModel(WorkspaceWindow& window, const PersonalizePageServices& services)
{
    // Looks at direct children only, where the model made below is placed, so one deeper in the
    // window is not taken by mistake.
    if (auto* model = window.findChild<WritingPreferenceModel*>(QString(), Qt::FindDirectChildrenOnly))
        return *model;
    // The reference binds to the defaults themselves and not to the services struct, so the
    // closure may outlive the struct.
    auto store = [&defaults = services.defaults, location = services.writingPreferences] {
        return WritingPreferenceStore::standard(defaults, location);
    };
    // The window is the parent and deletes the model.
    return *new WritingPreferenceModel(std::move(store), services.notifications, &window);
}

} // namespace

void addPersonalizePages(WorkspacePages& pages, const PersonalizePageServices& services)
{
    auto library = [services](bool isWord) {
        return [services, isWord](WorkspaceWindow& window) -> QWidget* {
            PersonalizeLibrary::Services page { services.store, services.defaults, services.haptics,
                services.cancelLearning };
            // The draft belongs to the window, so it outlasts the page that edits it.
            LibraryDraft& draft = isWord ? window.dictionaryDraft() : window.snippetDraft();
            return new PersonalizeLibraryPage(std::move(page), isWord, draft);
        };
    };
    pages.setPage(Section::dictionary, library(true));
    pages.setPage(Section::snippets, library(false));
    pages.setPage(Section::style, [services](WorkspaceWindow& window) -> QWidget* {
        return new StyleSettingsPage(
            writingModel(window, services), services.defaults, services.notifications, linuxApplicationNames);
    });
}

} // namespace cantomelle
