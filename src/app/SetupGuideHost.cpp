/*
 * Opens the setup guide over a workspace window when the setup model is presented and no guide is
 * there yet. The constructor and each change of the model run follow(), which picks the window
 * with frontWindow() and gives the guide its services as references and callbacks. The guide
 * deletes itself on closing, which empties m_guide and lets a later change open a new one.
 */
#include "app/SetupGuideHost.h"

#include "account/AccountModel.h"
#include "accountui/AccountView.h"
#include "accountui/CleanupConsentView.h"
#include "app/CompositionRoot.h"
#include "app/workspace/WorkspaceWindow.h"
#include "app/workspace/WorkspaceWindows.h"
#include "setup/SetupModel.h"
#include "ui/DesktopMotion.h"


namespace cantomelle {

SetupGuideHost::SetupGuideHost(CompositionRoot& root, WorkspaceWindows& windows, QObject* parent)
    : QObject(parent), m_root(root), m_windows(&windows)
{
    connect(&root.setupModel(), &SetupModel::changed, this, &SetupGuideHost::follow);
    // The model may already be presented before the connection is made, and no signal would tell
    // of it.
    follow();
}

SetupGuideHost::~SetupGuideHost()
{
    // The guide's parent is a workspace window, which may outlive this host, so the guide is
    // deleted here; a null pointer does no harm.
    delete m_guide;
}

WorkspaceWindow* SetupGuideHost::frontWindow() const
{
    if (!m_windows)
        return nullptr;
    const std::vector<WorkspaceWindow*> windows = m_windows->windows();
    for (WorkspaceWindow* window : windows) {
        if (window->isActiveWindow())
            return window;
    }
    return windows.empty() ? nullptr : windows.front();
}

void SetupGuideHost::follow()
{
    if (!m_root.setupModel().presented() || m_guide)
        return;
    // Null when there is no window: the guide then has no parent, and the two callbacks that hold
    // this window do nothing.
    WorkspaceWindow* window = frontWindow();
    // The callbacks capture the root and not this host, so the root has to outlive the guide.
    CompositionRoot& root = m_root;
    m_guide = new SetupGuide(
        SetupGuideServices {
            .model = root.setupModel(),
            .permissions = root.permissions(),
            .hotKey = root.hotKey(),
            .clipboard = *root.inputServices().clipboard,
            .refreshFacts = [&root] { root.refreshSetupFacts(); },
            .reduceMotion =
                [windows = m_windows] {
                    if (!windows)
                        return false;
                    const WorkspaceServices& shared = windows->services();
                    // Without a desktop motion source, the desktop counts as not asking for
                    // reduced motion.
                    return shared.motion.reduced(shared.desktopMotion && shared.desktopMotion->reduceMotion());
                },
            .textEditor = root.textEditorOpener(),
            .openScratchpad =
                [window = QPointer<WorkspaceWindow>(window)] {
                    if (window)
                        window->openScratchpad();
                },
            .activateApplication =
                [window = QPointer<QWidget>(window)] {
                    if (!window)
                        return;
                    window->raise();
                    window->activateWindow();
                },
            .signInAgainNeeded = [&root] { return root.account().signInAgainNeeded(); },
            .shortcutSettings = [&root](QWidget* parent) { return root.makeShortcutSettings(parent); },
            .shortcutOwnedByDesktop = root.desktopOwnsShortcut(),
            .accountView =
                [&root](QWidget* parent) { return new AccountView(root.account(), root.accountViewServices(), parent); },
            .cleanupConsentView =
                [&root](QWidget* parent) {
                    return new CleanupConsentView(root.account(), QStringLiteral("Your dictations"), parent);
                },
            .syncView = [&root](QWidget* parent) { return root.makeSyncView(parent); },
        },
        window);
    m_guide->setAttribute(Qt::WA_DeleteOnClose);
    m_guide->open();
}

} // namespace cantomelle
