/*
 * Opens workspace windows and finds them again by scanning the application's top-level widgets, so
 * no list of its own has to be kept in step as windows close and delete themselves. Every action
 * on the group starts from windows(), which leaves out other groups' windows and closed ones
 * awaiting deletion. What must outlast a single window, such as the menu and the link flag, stays
 * in the group.
 */
#include "app/workspace/WorkspaceWindows.h"

#include "app/workspace/WorkspaceWindow.h"

#include <QApplication>
#include <QMenu>

namespace cantomelle {

WorkspaceWindows::WorkspaceWindows(WorkspaceServices services, QSize defaultSize, Seconds launchedAt, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_defaultSize(defaultSize), m_launchedAt(launchedAt)
{
}

WorkspaceWindows::~WorkspaceWindows()
{
    // Windows hold a reference to this group, so they go before its members do. The loop runs over
    // a separate vector, which deletions don't disturb.
    for (WorkspaceWindow* window : windows())
        delete window;
}

WorkspaceWindow* WorkspaceWindows::open(std::optional<Section> startSection)
{
    auto* window = new WorkspaceWindow(*this, startSection, m_defaultSize);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->carryMenu(m_menu);
    // Connected before show(), so that signals raised by the first showing are not missed.
    connect(window, &WorkspaceWindow::appeared, this, &WorkspaceWindows::windowAppeared);
    connect(window, &WorkspaceWindow::firstExposed, this, &WorkspaceWindows::windowExposed);
    connect(window, &WorkspaceWindow::closing, this, [this, window] {
        // The closing window is excluded by address, as it may still be listed and visible. With
        // two visible windows, closing one emits false, then closing the other emits true.
        const std::vector<WorkspaceWindow*> open = windows();
        Q_EMIT windowClosing(std::none_of(open.begin(), open.end(),
            [window](WorkspaceWindow* other) { return other != window && other->isVisible(); }));
    });
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

WorkspaceWindow* WorkspaceWindows::findWorkspaceWindow() const
{
    for (WorkspaceWindow* window : windows()) {
        const bool minimised = window->windowState().testFlag(Qt::WindowMinimized);
        if ((window->isVisible() || minimised) && window->objectName() == WorkspaceWindow::identifier)
            return window;
    }
    return nullptr;
}

std::optional<qint64> WorkspaceWindows::present()
{
    WorkspaceWindow* window = findWorkspaceWindow();
    if (!window) {
        open();
        return std::nullopt;
    }
    // Clears only the minimised bit, so a window that was also maximised comes back maximised.
    if (window->windowState().testFlag(Qt::WindowMinimized))
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return qint64(window->winId());
}

void WorkspaceWindows::openUrl(const QUrl& url)
{
    const std::vector<WorkspaceWindow*> open = windows();
    WorkspaceWindow* target = nullptr;
    for (WorkspaceWindow* window : open) {
        if (window == QApplication::activeWindow())
            target = window;
    }
    if (!target && !open.empty())
        target = open.front();
    // `this->` is needed because the local vector `open` hides the method.
    if (!target)
        target = this->open();
    target->handleOpenURL(url);
}

std::vector<WorkspaceWindow*> WorkspaceWindows::windows() const
{
    std::vector<WorkspaceWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<WorkspaceWindow*>(widget);
        if (window && &window->group() == this && !window->closed())
            found.push_back(window);
    }
    return found;
}

void WorkspaceWindows::carryMenu(QMenu* menu)
{
    // Kept for windows opened later, which receive it in open().
    m_menu = menu;
    for (WorkspaceWindow* window : windows())
        window->carryMenu(menu);
}

void WorkspaceWindows::presentSetupIfStillNeeded()
{
    // The link flag is read when the delay ends, so a link opened meanwhile still suppresses the
    // prompt.
    if (!m_openedByURL && m_services.presentSetup)
        m_services.presentSetup();
}

void WorkspaceWindows::applyEdgeNavigation()
{
    for (WorkspaceWindow* window : windows())
        window->applyEdgeNavigation();
}

void WorkspaceWindows::refresh()
{
    for (WorkspaceWindow* window : windows())
        window->showSharedChanges();
}

} // namespace cantomelle
