#pragma once

#include "personalize/WritingPreferenceStore.h"

#include <functional>

namespace cantomelle {

class HapticPerformer;
class LibraryStore;
class NotificationCenter;
class UserDefaults;
class WorkspacePages;

// The Dictionary and Snippets pages of every workspace window, each over the window's own
// draft for it, and the Style page over the window's own writing preference model.
struct PersonalizePageServices {
    LibraryStore& store;
    UserDefaults& defaults;
    HapticPerformer& haptics;
    NotificationCenter& notifications;
    WritingPreferenceLocation writingPreferences;
    std::function<void()> cancelLearning;
};

void addPersonalizePages(WorkspacePages& pages, const PersonalizePageServices& services);

} // namespace cantomelle
