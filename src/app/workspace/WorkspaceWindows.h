#pragma once

#include "app/workspace/Section.h"
#include "app/workspace/WorkspaceServices.h"
#include "runtime/Clock.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <optional>
#include <vector>

class QMenu;
class QUrl;

namespace cantomelle {

class WorkspaceWindow;

// The group of workspace windows: it opens them (Ctrl+N opens another), brings one forward,
// hands opened links to one of them and keeps what holds for the whole process: the launch
// instant, whether a link was ever opened and whether the setup prompt was ever scheduled.
class WorkspaceWindows final : public QObject {
    Q_OBJECT

public:
    // A link this soon after launch may have opened a second window to close.
    static constexpr Seconds duplicateWindowsWindow { 15.0 };
    static constexpr Seconds duplicateWindowsDelay { 0.5 };
    static constexpr Seconds setupPromptDelay { 0.6 };

    WorkspaceWindows(WorkspaceServices services, QSize defaultSize, Seconds launchedAt, QObject* parent = nullptr);
    ~WorkspaceWindows() override;

    WorkspaceServices& services() { return m_services; }
    Seconds launchedAt() const { return m_launchedAt; }

    // A new window, shown.
    WorkspaceWindow* open(std::optional<Section> startSection = std::nullopt);
    // The first workspace window, in the application's order, that is visible or minimised.
    WorkspaceWindow* findWorkspaceWindow() const;
    // Fronts a visible or minimised workspace window and gives its number; with none, opens
    // one and gives none.
    std::optional<qint64> present();
    // The link goes to the active workspace window, else the first; with none, one opens.
    void openUrl(const QUrl& url);
    // The open workspace windows of the application, in its window order.
    std::vector<WorkspaceWindow*> windows() const;
    // Where the tray's menu goes while no tray shows it.
    void carryMenu(QMenu* menu);

    bool openedByURL() const { return m_openedByURL; }
    void noteOpenedByURL() { m_openedByURL = true; }
    // True the first time only: the setup prompt is scheduled at most once per process.
    bool claimSetupPrompt() { return !std::exchange(m_setupPromptScheduled, true); }
    // The delayed setup prompt, unless a link was opened in the meantime.
    void presentSetupIfStillNeeded();

    // Runs every window's check of a pending launcher request.
    void applyEdgeNavigation();
    // Every window re-reads what it shows of the shared models (the permissions' badge).
    void refresh();

Q_SIGNALS:
    // A window showed for the first time, and was first on screen.
    void windowAppeared();
    void windowExposed();
    // A window is closing; `last` when no other workspace window stays open.
    void windowClosing(bool last);

private:
    WorkspaceServices m_services;
    QSize m_defaultSize;
    Seconds m_launchedAt;
    QPointer<QMenu> m_menu;
    bool m_openedByURL = false;
    bool m_setupPromptScheduled = false;
};

} // namespace cantomelle
