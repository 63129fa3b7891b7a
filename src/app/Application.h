#pragma once

#include "app/AppPlatform.h"
#include "app/UrlRoute.h"
#include "runtime/Clock.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <memory>

class QSystemTrayIcon;

namespace cantomelle {

class ClipboardRestoreQuestion;
class QuitRequest;
class ScreenFit;
class SetupGuideHost;
class CompositionRoot;
class WorkspaceWindows;
class TrayMenu;
enum class TrayAction;

// The running program: the long-lived objects, the tray icon with its menu and the window.
// It opens the window at launch (none when launched by a dictation command), registers the hot
// key when the window first appears and says "Launch ready" once the window, the hot key and
// the tray are up. Every window it opens opens within its screen.
class Application final : public QObject {
    Q_OBJECT

public:
    Application(AppPlatform platform, QStringList arguments, QObject* parent = nullptr);
    ~Application() override;

    void start();
    // A later launch's arguments: the window comes to the front, links take the route; a
    // dictation command is done without any window coming forward.
    void openArguments(const QStringList& arguments);
    // After the event loop ended: cancels a running dictation, lets the engines' start
    // deadlines run out and the library's last write finish, each for a bounded time.
    void shutDown();
    // Fronts a workspace window, opening one when there is none.
    void presentWindow();
    WorkspaceWindows& workspaceWindows() { return *m_windows; }

    // Where the account's sign-in and the workspace take the links they handle.
    UrlRoute& urlRoute() { return m_urlRoute; }

private:
    void openLinks(const QStringList& arguments);
    // Asks whether to put back a clipboard that a crashed run left on disk.
    static QCoro::Task<void> offerLeftoverClipboard(QPointer<Application> self);
    void perform(TrayAction action);
    void showTrayIcon();
    // The workspace windows, over the floating capsule that brings them forward.
    void buildWindows();
    void windowAppeared();
    void windowExposed();
    void windowClosing(bool last);
    void reportReadyOnce();
    void noteDictationStart();
    // Says when the double tap starts or stops listening.
    void logDoubleTap();

    QStringList m_arguments;
    std::unique_ptr<ScreenFit> m_screenFit;
    std::unique_ptr<CompositionRoot> m_root;
    UrlRoute m_urlRoute;
    std::unique_ptr<TrayMenu> m_trayMenu;
    std::unique_ptr<ClipboardRestoreQuestion> m_restoreQuestion;
    std::unique_ptr<QuitRequest> m_quit;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<WorkspaceWindows> m_windows;
    std::unique_ptr<SetupGuideHost> m_setupGuide;
    bool m_trayShown = false;
    bool m_exposed = false;
    bool m_hotKeyApplied = false;
    bool m_ready = false;
    QUuid m_generation;
    QString m_doubleTapLogged;
    Seconds m_lastStart { -1.0e9 };
    Seconds m_launchedAt;
};

} // namespace cantomelle
