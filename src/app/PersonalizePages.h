#pragma once

#include <functional>

namespace cantomelle {

class HapticPerformer;
class LibraryStore;
class UserDefaults;
class WorkspacePages;

// The Dictionary and Snippets pages of every workspace window, each over the window's own
// draft for it.
struct PersonalizePageServices {
    LibraryStore& store;
    UserDefaults& defaults;
    HapticPerformer& haptics;
    std::function<void()> cancelLearning;
};

void addPersonalizePages(WorkspacePages& pages, const PersonalizePageServices& services);

} // namespace cantomelle
