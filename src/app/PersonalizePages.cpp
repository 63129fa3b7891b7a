#include "app/PersonalizePages.h"

#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceWindow.h"
#include "personalize/views/PersonalizeLibraryPage.h"

namespace cantomelle {

void addPersonalizePages(WorkspacePages& pages, const PersonalizePageServices& services)
{
    auto library = [services](bool isWord) {
        return [services, isWord](WorkspaceWindow& window) -> QWidget* {
            PersonalizeLibrary::Services page { services.store, services.defaults, services.haptics,
                services.cancelLearning };
            RuleDraft& draft = isWord ? window.dictionaryDraft() : window.snippetDraft();
            return new PersonalizeLibraryPage(std::move(page), isWord, draft);
        };
    };
    pages.setPage(Section::dictionary, library(true));
    pages.setPage(Section::snippets, library(false));
}

} // namespace cantomelle
