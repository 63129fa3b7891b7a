#pragma once

#include <QString>

#include <functional>

namespace cantomelle {

class StudioSettingsGroup;
class WorkspaceWindow;

// The Settings page's "Permissions" card: what accessibility is for, a button that asks the
// desktop to turn it on, and "Review setup", which shows the window's setup page.
struct PermissionsCard {
    static inline const QString title = QStringLiteral("Permissions");
    static inline const QString subtitle
        = QStringLiteral("Microphone and Speech Recognition are requested when you start.");
    static inline const QString explanation = QStringLiteral("Accessibility allows insertion when the destination "
                                                             "field remains unchanged during cleanup. Otherwise, "
                                                             "copy from history.");
    static inline const QString openAccessibility = QStringLiteral("Open Accessibility settings");
    static inline const QString reviewSetup = QStringLiteral("Review setup");

    static StudioSettingsGroup* make(WorkspaceWindow& window, std::function<void()> requestAccessibility);
};

} // namespace cantomelle
