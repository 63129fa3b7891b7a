#pragma once

#include "app/workspace/AccountBannerGroup.h"
#include "ui/WorkspaceMotion.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace cantomelle {

class Clipboard;
class DesktopMotion;
class HotKey;
class LibraryStore;
class Recorder;
class RecordingPanel;
class UserDefaults;
class WorkspacePages;

// What every workspace window shares: the long-lived objects of the application, and the
// hooks of the models that later parts of the application provide. An empty hook is a model
// that is not there: its banner, badge, sheet or link does nothing.
struct WorkspaceServices {
    LibraryStore& store;
    Recorder& recorder;
    HotKey& hotKey;
    UserDefaults& defaults;
    Clipboard& clipboard;
    WorkspacePages& pages;
    QPointer<RecordingPanel> recordingPanel;
    QPointer<DesktopMotion> desktopMotion;
    WorkspaceMotion motion;

    // Where the desktop's own shortcut may start dictation instead of the program's, the
    // sentence that says how; none in a session where only the program's shortcut can.
    std::function<std::optional<QString>()> desktopShortcutRoad;
    // Whether the microphone, speech and accessibility permissions are all granted; none
    // when nothing checks them.
    std::function<std::optional<bool>()> permissionsAllGranted;
    std::function<void()> refreshPermissions;
    // Opens the guided setup at its next step, and closes it.
    std::function<void()> presentSetup;
    std::function<void()> closeSetup;
    // True when the note session took the link (a recording or a shared-recording import).
    std::function<bool(const QUrl& url)> openRecording;
    // Removes stale shared recordings; called when a window appears and the application activates.
    std::function<void()> pruneShareInbox;
    // True when the account took the link (a sign-in callback).
    std::function<bool(const QUrl& url)> handleAccountCallback;
    AccountBannerHooks accountBanners;
    // The Notes section's upcoming meetings, each with Start notes; none without a calendar.
    std::function<QWidget*(QWidget* parent)> makeComingUp;
    // Ctrl+Q: the quit the person asks for, which may ask first.
    std::function<void()> quit;
};

} // namespace cantomelle
