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
        = QStringLiteral("Linux asks nothing: setup checks the microphone, the speech model and accessibility.");
    static inline const QString explanation = QStringLiteral("Accessibility allows insertion when the destination "
                                                             "field remains unchanged during cleanup. Otherwise, "
                                                             "copy from history.");
    static inline const QString openAccessibility = QStringLiteral("Open Accessibility settings");
    static inline const QString reviewSetup = QStringLiteral("Review setup");
    static inline const QString accessibilityOn = QStringLiteral("Accessibility is on.");
    static inline const QString accessibilityOff
        = QStringLiteral("Accessibility is still off. Review setup shows how to turn it on.");

    // Asks the desktop to turn accessibility on and tells `answered` whether it is on now.
    using RequestAccessibility = std::function<void(std::function<void(bool enabled)> answered)>;
    static StudioSettingsGroup* make(WorkspaceWindow& window, RequestAccessibility requestAccessibility);
};

} // namespace cantomelle
