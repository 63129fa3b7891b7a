#include "app/Application.h"

#include "app/AppLog.h"
#include "app/ClipboardRestoreQuestion.h"
#include "app/CompositionRoot.h"
#include "app/LaunchCommand.h"
#include "app/QuitRequest.h"
#include "app/SetupGuideHost.h"
#include "app/TrayIcons.h"
#include "app/TrayMenu.h"
#include "app/workspace/WorkspaceWindow.h"
#include "app/workspace/WorkspaceWindows.h"
#include "dictation/Recorder.h"
#include "recordingpanel/RecordingPanel.h"
#include "input/shortcuts/DoubleTapShortcut.h"
#include "input/shortcuts/HotKey.h"
#include "notecapture/NoteSession.h"
#include "runtime/AnswerWithin.h"
#include "runtime/MainThread.h"
#include "runtime/TaskHandle.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "setup/SetupSteps.h"
#include "store/LibraryStore.h"
#include "ui/DesktopMotion.h"
#include "ui/ScreenFit.h"
#include "updates/CheckForUpdatesCommand.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <algorithm>

namespace cantomelle {

namespace {

QString hotKeyStatusName(HotKey::Status status)
{
    switch (status) {
    case HotKey::Status::ready:
        return QStringLiteral("ready");
    case HotKey::Status::unavailable:
        return QStringLiteral("unavailable");
    case HotKey::Status::conflict:
        return QStringLiteral("conflict");
    case HotKey::Status::invalid:
        return QStringLiteral("invalid");
    }
    return QStringLiteral("unknown");
}

// One line of what the setup found at launch: each step's words, and why typing cannot work.
QString setupFactsLine(const SetupModel& setup, const Permissions& permissions)
{
    QStringList fields;
    for (SetupPage page : setupStepPages(setup.answers(), setup.facts()))
        fields << QStringLiteral("%1=\"%2\"").arg(rawValue(page), setupStepStatus(page, setup.facts()));
    if (const auto typing = permissions.typingUnavailable())
        fields << QStringLiteral("typing=\"%1\"").arg(*typing);
    return QStringLiteral("Setup facts ") + fields.join(QLatin1Char(' '));
}

QString availabilityName(DoubleTapShortcut::Availability availability)
{
    switch (availability) {
    case DoubleTapShortcut::Availability::disabled:
        return QStringLiteral("disabled");
    case DoubleTapShortcut::Availability::monitorUnavailable:
        return QStringLiteral("unavailable");
    case DoubleTapShortcut::Availability::monitoring:
        return QStringLiteral("listening");
    }
    return QStringLiteral("unknown");
}

// A start's engine answers end their waits, which must not outlive the recorder; once they are
// in, nothing is left for the deadlines to end.
QCoro::Task<void> engineAnswers(const CompositionRoot& root, Seconds until)
{
    constexpr Seconds step { 0.02 };
    while (root.engineAnswersPending() && clock().now() < until) {
        QCoro::Task<void> pause = clock().sleepFor(std::min(step, until - clock().now()));
        co_await pause;
    }
}

// Finishes a history removal that an earlier run left unfinished and counts the imported
// history; a failure leaves the store's retry sentence for the history controls.
QCoro::Task<void> finishHistoryRemoval(QPointer<LibraryStore> store)
{
    if (!store)
        co_return;
    // Its pass holds the library busy: not while the launch still reads the history.
    co_await store->whenLoaded();
    if (!store)
        co_return;
    try {
        co_await store->retryHistoryRemoval(clock().date());
    } catch (const std::exception&) {
    }
}

} // namespace

Application::Application(AppPlatform platform, QStringList arguments, QObject* parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_screenFit(std::make_unique<ScreenFit>()),
      m_launchedAt(clock().now())
{
    qApp->installEventFilter(m_screenFit.get());
    m_root = std::make_unique<CompositionRoot>(std::move(platform), [self = QPointer<Application>(this)] {
        if (self)
            self->presentWindow();
    });
    m_trayMenu = std::make_unique<TrayMenu>(m_root->recorder(), m_root->clipboardRecovery(), &m_root->notes(),
        [this](TrayAction action) { perform(action); });
    m_restoreQuestion = std::make_unique<ClipboardRestoreQuestion>(m_root->clipboardRecovery());
    m_quit = std::make_unique<QuitRequest>(
        m_root->store(), [root = m_root.get()](const QString& text) { return root->copyText(text); },
        [] { return QApplication::activeWindow(); });
    connect(&m_root->recorder(), &Recorder::changed, this, &Application::noteDictationStart);
    connect(&m_root->doubleTap(), &DoubleTapShortcut::changed, this, &Application::logDoubleTap);
}

Application::~Application()
{
    m_setupGuide.reset();
    m_windows.reset();
    m_tray.reset();
    m_restoreQuestion.reset();
    m_quit.reset();
    m_trayMenu.reset();
    // The windows' tasks were cancelled as they went; they end while what they use still exists.
    runPostedWork();
    m_root.reset();
}

void Application::start()
{
    // Made once, before the tray shows: its decision is in the launch log, and its command in
    // the menu when it runs.
    m_trayMenu->followUpdater(&m_root->updater());
    showTrayIcon();
    buildWindows();
    const TrayAction command = launchCommandIn(m_arguments);
    if (command == TrayAction::none) {
        presentWindow();
    } else {
        // Started by the desktop's shortcut: no window opens to take the focus from the field.
        windowAppeared();
        windowExposed();
        perform(command);
    }
    openLinks(m_arguments);
    spawnDetached([self = QPointer<Application>(this)] { return offerLeftoverClipboard(self); });
}

QCoro::Task<void> Application::offerLeftoverClipboard(QPointer<Application> self)
{
    if (!self)
        co_return;
    // A run killed during a paste left the user's clipboard on disk, and took it off the desktop.
    QCoro::Task<bool> offering = PendingClipboardRestore::offerLeftover(
        &self->m_root->clipboardRecovery(), *self->m_root->inputServices().clipboard);
    if (co_await offering && self)
        self->m_restoreQuestion->ask(QApplication::activeWindow());
}

void Application::openArguments(const QStringList& arguments)
{
    // The desktop's shortcut: the focus stays in the field the words are for.
    if (const TrayAction command = launchCommandIn(arguments); command != TrayAction::none) {
        perform(command);
        return;
    }
    presentWindow();
    openLinks(arguments);
}

void Application::openLinks(const QStringList& arguments)
{
    for (const QUrl& link : UrlRoute::linksIn(arguments)) {
        if (!m_urlRoute.open(link))
            qCInfo(lcApp()).noquote() << QStringLiteral("Link not handled host=%1").arg(link.host());
    }
}

void Application::showTrayIcon()
{
    // Shown even without a tray: one that appears later picks the icon up.
    m_trayShown = QSystemTrayIcon::isSystemTrayAvailable();
    m_tray = std::make_unique<QSystemTrayIcon>(TrayIcons::idle());
    m_tray->setToolTip(QStringLiteral("Cantomelle"));
    m_tray->setContextMenu(m_trayMenu->menu());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_trayMenu->menu()->popup(QCursor::pos());
    });
    auto updateIcon = [this, recording = false]() mutable {
        if (std::exchange(recording, m_root->recorder().recording()) != recording)
            m_tray->setIcon(recording ? TrayIcons::recording() : TrayIcons::idle());
    };
    connect(&m_root->recorder(), &Recorder::changed, m_tray.get(), updateIcon);
    m_tray->show();
}

void Application::presentWindow()
{
    m_windows->present();
}

void Application::buildWindows()
{
    WorkspaceServices services = m_root->workspaceServices();
    services.quit = [quit = QPointer<QuitRequest>(m_quit.get())] {
        if (quit)
            quit->request();
    };
    m_windows = std::make_unique<WorkspaceWindows>(
        std::move(services), WorkspaceWindow::defaultSize(m_arguments, WorkspaceWindow::keptSize(m_root->defaults())),
        m_launchedAt);
    m_windows->carryMenu(m_trayShown ? nullptr : m_trayMenu->menu());
    connect(m_windows.get(), &WorkspaceWindows::windowAppeared, this, &Application::windowAppeared);
    connect(m_windows.get(), &WorkspaceWindows::windowExposed, this, &Application::windowExposed);
    connect(m_windows.get(), &WorkspaceWindows::windowClosing, this, &Application::windowClosing);
    connect(&m_root->permissions(), &Permissions::changed, m_windows.get(), &WorkspaceWindows::refresh);
    // A browser sign-in that waits takes its callback first, so the workspace never sees it again.
    m_urlRoute.addHook([root = m_root.get()](const QUrl& url) { return root->offerWebSignIn(url); });
    m_urlRoute.setHandler([windows = QPointer<WorkspaceWindows>(m_windows.get())](const QUrl& url) {
        if (windows)
            windows->openUrl(url);
    });
    m_setupGuide = std::make_unique<SetupGuideHost>(*m_root, *m_windows);
}

void Application::perform(TrayAction action)
{
    switch (action) {
    case TrayAction::none:
        return;
    case TrayAction::toggleDictation:
        m_root->recorder().toggle();
        return;
    case TrayAction::openSettings:
    case TrayAction::openWindow:
        presentWindow();
        return;
    case TrayAction::cancelDictation:
        m_root->recorder().cancel(TrayMenuTexts::cancelledReason);
        return;
    case TrayAction::restoreClipboard:
        m_restoreQuestion->ask(QApplication::activeWindow());
        return;
    case TrayAction::cancelNote:
        // After a stop that was not confirmed, the same entry retries it.
        if (m_root->notes().stopFailed())
            m_root->notes().stop();
        else
            m_root->notes().cancel();
        return;
    case TrayAction::saveNote:
        m_root->notes().save();
        return;
    case TrayAction::discardNote:
        m_root->notes().discard();
        return;
    case TrayAction::openNotes:
    case TrayAction::openScratchpad:
        // As the launcher does: refused while a dictation records or finishes.
        m_root->recordingPanel().launcher().collapse();
        m_root->recordingPanel().performEdgeAction(
            action == TrayAction::openNotes ? EdgeAction::notes : EdgeAction::scratchpad);
        return;
    case TrayAction::checkForUpdates:
        CheckForUpdatesCommand::perform(m_root->updater());
        return;
    case TrayAction::quit:
        m_quit->request();
        return;
    }
}

void Application::windowAppeared()
{
    m_root->hotKey().applyShortcut();
    m_root->applyDoubleTap();
    m_hotKeyApplied = true;
    reportReadyOnce();
}

void Application::windowExposed()
{
    m_exposed = true;
    reportReadyOnce();
}

void Application::windowClosing(bool last)
{
    // Without a tray the windows are the only way back in, so closing the last ends the program.
    if (last && !QSystemTrayIcon::isSystemTrayAvailable())
        m_quit->request();
}

void Application::reportReadyOnce()
{
    if (m_ready || !m_exposed || !m_hotKeyApplied)
        return;
    m_ready = true;
    qCInfo(lcApp()).noquote() << QStringLiteral("Launch ready tray=%1 hotKey=%2")
                                     .arg(m_trayShown ? QStringLiteral("shown") : QStringLiteral("none"),
                                         hotKeyStatusName(m_root->hotKey().status()));
    m_root->refreshSetupFacts();
    qCInfo(lcApp()).noquote() << setupFactsLine(m_root->setupModel(), m_root->permissions());
    m_root->warmUp();
    spawnDetached([store = QPointer<LibraryStore>(&m_root->store())] { return finishHistoryRemoval(store); });
}

void Application::logDoubleTap()
{
    const QString availability = availabilityName(m_root->doubleTap().availability());
    if (availability == m_doubleTapLogged)
        return;
    m_doubleTapLogged = availability;
    qCInfo(lcApp()).noquote() << QStringLiteral("Double tap %1").arg(availability);
}

void Application::noteDictationStart()
{
    // Only an accepted start sets the engines' deadlines running; a stop, a cancel and a
    // finished delivery draw generations too, and must not make the quit after them wait.
    if (!m_root->recorder().starting() || m_root->recorder().generation() == m_generation)
        return;
    m_generation = m_root->recorder().generation();
    m_lastStart = clock().now();
}

void Application::shutDown()
{
    const Seconds deadlinesLeft = m_lastStart + CompositionRoot::engineDeadline + Seconds(0.1) - clock().now();
    Recorder& recorder = m_root->recorder();
    if (recorder.recording() || recorder.busy())
        recorder.cancel(TrayMenuTexts::cancelledReason);
    if (deadlinesLeft > Seconds(0))
        QCoro::waitFor(engineAnswers(*m_root, clock().now() + deadlinesLeft));
    QCoro::waitFor(m_root->store().finishWrites(CompositionRoot::writesAtQuit));
    // Quitting loses the kept clipboard, as its question says; its file goes with it.
    QCoro::waitFor(answerWithin(m_root->clipboardRecovery().forgetOnDisk(), CompositionRoot::writesAtQuit, false));
}

} // namespace cantomelle
