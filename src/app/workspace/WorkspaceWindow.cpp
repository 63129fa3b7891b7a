/*
 * Runs one workspace window: a folding sidebar beside a detail column with the status strip,
 * banners and current page. m_state holds the navigation; its setters announce changes with
 * stateChanged(), and setSection() also swaps the page. Signals from the recorder, store, defaults
 * and hot key lead to refresh() or to a new selection, with layout decisions left to
 * WorkspaceRules. The constructor builds the widgets before connecting models and showing a page,
 * because those steps use them. Work that needs the native window waits for showEvent().
 */
#include "app/workspace/WorkspaceWindow.h"

#include "app/TrayIcons.h"
#include "app/workspace/AccountBannerGroup.h"
#include "app/workspace/EdgeNavigationChoice.h"
#include "app/workspace/ErrorBanner.h"
#include "app/workspace/Sidebar.h"
#include "app/workspace/SidebarRows.h"
#include "app/workspace/SidebarToggle.h"
#include "app/workspace/StatusStrip.h"
#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceRules.h"
#include "app/workspace/WorkspaceServices.h"
#include "runtime/TaskHandle.h"
#include "app/workspace/WorkspaceWindows.h"
#include "dictation/Recorder.h"
#include "recordingpanel/RecordingPanel.h"
#include "input/shortcuts/HotKey.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "ui/DesktopMotion.h"
#include "ui/HairlineDivider.h"
#include "ui/ReconcileSelectedID.h"
#include "ui/StudioColors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace cantomelle {

namespace {

constexpr int foldedWidth = 64;
constexpr int unfoldedWidth = 232;
constexpr int foldMilliseconds = 220;
const QString doubleTapKey = QStringLiteral("macDoubleTapKey");

// Comparing identifiers only means that an edited record still counts as the same one, so editing
// does not move the selection.
bool sameIds(const CaptureResult& a, const CaptureResult& b)
{
    return a.id == b.id;
}

} // namespace

QSize WorkspaceWindow::defaultSize(const QStringList& arguments, std::optional<QSize> kept)
{
    // The argument wins over a kept size. Without either, the window asks for 1200 by 800, which
    // the constructor then fits to the screen.
    if (arguments.contains(QStringLiteral("--review-compact")))
        return QSize(680, 460);
    return kept.value_or(QSize(1200, 800));
}

std::optional<QSize> WorkspaceWindow::keptSize(const UserDefaults& defaults)
{
    const std::optional<qint64> width = defaults.integer(keptWidthKey).value;
    const std::optional<qint64> height = defaults.integer(keptHeightKey).value;
    if (!width || !height)
        return std::nullopt;
    // Within what a screen can hold; the screen fit bounds it further.
    constexpr qint64 largest = 16384;
    // Clamping happens in 64 bits, before the conversion to int: a stored 5000000000 becomes 16384
    // instead of a truncated number. Values below the minimum are raised to it.
    return QSize(int(std::clamp<qint64>(*width, minimumWindowSize.width(), largest)),
        int(std::clamp<qint64>(*height, minimumWindowSize.height(), largest)));
}

void WorkspaceWindow::keepSize()
{
    // A window that was never shown has no size the person chose, so it must not overwrite the
    // kept one.
    if (!m_appeared)
        return;
    // A maximised or full-screen window stores its normal size, so the next window does not open
    // at the size of the whole screen. If no normal size is known, the values already kept stay.
    const bool whole = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const QSize kept = whole ? normalGeometry().size() : size();
    if (kept.isEmpty())
        return;
    services().defaults.setInteger(keptWidthKey, kept.width());
    services().defaults.setInteger(keptHeightKey, kept.height());
}

WorkspaceWindow::WorkspaceWindow(WorkspaceWindows& group, std::optional<Section> startSection, QSize size)
    : m_group(group), m_startSection(startSection)
{
    setObjectName(identifier);
    setWindowTitle(QStringLiteral("Cantomelle"));
    setWindowIcon(TrayIcons::idle());
    setPalette(studioDarkPalette());
    setAutoFillBackground(true);
    setMinimumSize(minimumWindowSize);
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(WorkspaceRules::fittedWindowSize(size, minimumWindowSize, screen ? screen->availableGeometry() : QRect()));
    // Set by hand because the resize event of an unshown window is still pending, and refresh()
    // below needs the width to decide the fold.
    m_state.windowWidth = width();
    // This is the list followHistoryChange() compares the first store change with.
    m_history = services().store.data().history;
    // A given start section is not entered yet: onFirstAppear() does that. Otherwise the last
    // section is restored, and an unknown stored value gives Dictation.
    if (!startSection) {
        if (const std::optional<QString> last = services().defaults.string(lastSectionKey).value)
            m_state.section = fromRawValue<Section>(*last).value_or(Section::dictation);
    }

    buildLayout();
    installShortcuts();
    connectModels();
    showPage();
    refresh();
}

// closeEvent() has already stored the size of a closed window and set m_closed, so only the others
// are stored here.
WorkspaceWindow::~WorkspaceWindow()
{
    // A window still open at quit is kept as it was.
    if (!m_closed)
        keepSize();
}

WorkspaceServices& WorkspaceWindow::services()
{
    return m_group.services();
}

void WorkspaceWindow::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    outer->addLayout(columns);

    m_sidebarColumn = new QWidget(this);
    m_sidebarColumn->setObjectName(QStringLiteral("sidebar-column"));
    auto* sidebarLayout = new QVBoxLayout(m_sidebarColumn);
    sidebarLayout->setSpacing(0);
    m_sidebar = new Sidebar(*this, m_sidebarColumn);
    sidebarLayout->addWidget(m_sidebar);
    columns->addWidget(m_sidebarColumn);
    m_foldAnimation = new QVariantAnimation(this);
    m_foldAnimation->setDuration(foldMilliseconds);
    m_foldAnimation->setEasingCurve(QEasingCurve::OutQuad);
    // Each step sets a fixed width, which makes the layout give the column exactly that much and
    // the detail column the rest.
    connect(m_foldAnimation, &QVariantAnimation::valueChanged, m_sidebarColumn,
        [column = m_sidebarColumn](const QVariant& value) { column->setFixedWidth(value.toInt()); });

    columns->addWidget(new HairlineDivider(this, Qt::Vertical));

    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("detail"));
    auto* detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    m_stripGroup = new QWidget(m_detail);
    auto* strip = new QVBoxLayout(m_stripGroup);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    m_strip = new StatusStrip(services().recorder, services().clipboard, m_stripGroup);
    strip->addWidget(m_strip);
    strip->addWidget(new HairlineDivider(m_stripGroup));
    detail->addWidget(m_stripGroup);
    m_errorBanner = new ErrorBanner(services().store, m_detail);
    detail->addWidget(m_errorBanner);
    m_accountBanners = new AccountBannerGroup(
        services().accountBanners, [this] { setSection(Section::account); }, m_detail);
    detail->addWidget(m_accountBanners);
    m_pageHost = new QVBoxLayout;
    m_pageHost->setContentsMargins(0, 0, 0, 0);
    detail->addLayout(m_pageHost, 1);
    // The viewport rules depend on the width of this column, not of the window, so eventFilter()
    // passes its resizes to setViewportWidth().
    m_detail->installEventFilter(this);
    columns->addWidget(m_detail, 1);
}

void WorkspaceWindow::installShortcuts()
{
    for (const SidebarEntry& entry : sidebarEntries()) {
        if (entry.shortcut.isEmpty())
            continue;
        auto* shortcut = new QShortcut(entry.shortcut, this);
        // The entry is captured by value, because the loop's reference is gone by the time the key
        // is pressed.
        connect(shortcut, &QShortcut::activated, this, [this, entry] {
            if (entry.scratchpad)
                openScratchpad();
            else
                setSection(entry.target);
        });
    }
    auto* fold = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), this);
    connect(fold, &QShortcut::activated, this, [this] {
        // The key follows the toggle: where the sidebar shows none, pressing it does not change
        // the setting behind the person's back.
        if (m_sidebar->shownToggle())
            toggleSidebar();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &WorkspaceWindow::handleExitCommand);
    auto* another = new QShortcut(QKeySequence::New, this);
    connect(another, &QShortcut::activated, &m_group, [group = &m_group] { group->open(); });
    auto* quit = new QShortcut(QKeySequence::Quit, this);
    connect(quit, &QShortcut::activated, this, [this] {
        if (services().quit)
            services().quit();
        else
            QCoreApplication::quit();
    });
}

void WorkspaceWindow::connectModels()
{
    // The connections below name this window as their context, so Qt drops them when it is
    // destroyed, although the shared objects live on.
    WorkspaceServices& shared = services();
    connect(&shared.recorder, &Recorder::changed, this, [this] { refresh(); });
    connect(&shared.store, &LibraryStore::changed, this, [this] {
        followHistoryChange();
        m_errorBanner->refresh();
    });
    connect(&shared.defaults, &UserDefaults::changed, this, [this](const QString& key) {
        // Only a change of the fold setting asks for an animated fold; the other refreshes set the
        // width at once.
        if (key == sidebarCollapsedKey)
            refresh(true);
        else if (key == doubleTapKey)
            refresh();
    });
    if (shared.accountBanners.watch)
        shared.accountBanners.watch(this, [this] { m_accountBanners->refresh(m_state.section); });
    connect(&shared.hotKey, &HotKey::shortcutChanged, this, [this] { refresh(); });
    connect(&shared.hotKey, &HotKey::statusChanged, this, [this] { refresh(); });
    connect(&shared.hotKey, &HotKey::applyingChanged, this, [this] { refresh(); });
    if (shared.recordingPanel)
        connect(shared.recordingPanel, &RecordingPanel::navigationRequestChanged, this,
            &WorkspaceWindow::applyEdgeNavigation);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        // The focus window is null when focus leaves the application. A newly focused one may be
        // the window that a pending navigation request waits for.
        if (focused)
            applyEdgeNavigation();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            onAppActivated();
    });
}

bool WorkspaceWindow::sidebarCollapsed() const
{
    return m_group.services().defaults.boolean(sidebarCollapsedKey).valueOr(false);
}

bool WorkspaceWindow::sidebarFolded() const
{
    return WorkspaceRules::sidebarFolded(sidebarCollapsed(), m_state.windowWidth);
}

void WorkspaceWindow::toggleSidebar()
{
    // Only the setting is written. UserDefaults::changed then brings the refresh to each window,
    // so they fold together.
    services().defaults.setBoolean(sidebarCollapsedKey, !sidebarCollapsed());
}

bool WorkspaceWindow::reducesMotion() const
{
    const WorkspaceServices& shared = m_group.services();
    return shared.motion.reduced(shared.desktopMotion && shared.desktopMotion->reduceMotion());
}

QString WorkspaceWindow::shortcutHint() const
{
    const WorkspaceServices& shared = m_group.services();
    return WorkspaceRules::shortcutHint(shared.defaults.string(doubleTapKey).valueOr(QStringLiteral("off")),
        shared.hotKey.shortcut().displayText(), shared.hotKey.status() == HotKey::Status::ready,
        shared.recorder.recording(), shared.desktopShortcutRoad ? shared.desktopShortcutRoad() : std::nullopt);
}

bool WorkspaceWindow::statusStripShown() const
{
    return !m_stripGroup->isHidden();
}

void WorkspaceWindow::setSection(std::optional<Section> section)
{
    // The pages shown are compared, not the raw values: going from no section to Dictation keeps
    // the page and what it holds.
    const bool pageChanges = section.value_or(Section::dictation) != m_state.shownSection() || !m_page;
    m_state.section = section;
    if (pageChanges) {
        showPage();
        services().defaults.setString(lastSectionKey, rawValue(m_state.shownSection()));
    }
    // These run even when the page stays, so a request set beforehand, such as
    // scratchpadRequested, is announced to a Notes page already on show.
    refresh();
    Q_EMIT stateChanged();
}

void WorkspaceWindow::openScratchpad()
{
    // The flag is set first so that a Notes page built by setSection() finds it already there.
    m_state.scratchpadRequested = true;
    setSection(Section::notes);
}

void WorkspaceWindow::setSelected(std::optional<QUuid> selected)
{
    // The new selection is stored before the history closes, because setHistoryVisible() may emit
    // stateChanged() itself and its listeners should read the new value.
    const std::optional<QUuid> before = std::exchange(m_state.selected, selected);
    if (before == selected)
        return;
    if (WorkspaceRules::selectionClosesHistory(m_state.viewportWidth, before, selected))
        setHistoryVisible(false);
    Q_EMIT stateChanged();
}

void WorkspaceWindow::setHistoryVisible(bool visible)
{
    // std::exchange() stores the new value and returns the old one, so the signal goes out only on
    // a real change. A listener that sets the same value again therefore starts no loop.
    if (std::exchange(m_state.historyVisible, visible) != visible)
        Q_EMIT stateChanged();
}

void WorkspaceWindow::setReading(bool reading)
{
    if (std::exchange(m_state.reading, reading) != reading)
        Q_EMIT stateChanged();
}

void WorkspaceWindow::setOriginalVisible(bool visible)
{
    if (std::exchange(m_state.originalVisible, visible) != visible)
        Q_EMIT stateChanged();
}

void WorkspaceWindow::setQuery(const QString& query)
{
    if (std::exchange(m_state.query, query) != query)
        Q_EMIT stateChanged();
}

void WorkspaceWindow::setShowArchive(bool showArchive)
{
    if (std::exchange(m_state.showArchive, showArchive) != showArchive)
        Q_EMIT stateChanged();
}

void WorkspaceWindow::requestArchiveSearch()
{
    // A counter lets a repeated request be told from the last one: two requests take it from 0 to
    // 2, where a flag would look unchanged.
    ++m_state.searchRequest;
    Q_EMIT stateChanged();
}

void WorkspaceWindow::setSettingsTab(const QString& tab)
{
    if (std::exchange(m_state.settingsTab, tab) != tab)
        Q_EMIT stateChanged();
}

void WorkspaceWindow::showPage()
{
    const WorkspacePages& pages = services().pages;
    // m_state already names the new section here, so the old page is filed or discarded by
    // m_pageSection, the section it was shown for. This has to happen before m_pageSection moves
    // on.
    if (m_page) {
        m_pageHost->removeWidget(m_page);
        m_page->hide();
        // The old page may be the sender of the click that switched: it goes once that returns.
        if (pages.keepsPage(m_pageSection))
            m_keptPages[m_pageSection] = m_page;
        else
            m_page->deleteLater();
    }
    m_pageSection = m_state.shownSection();
    const auto kept = m_keptPages.find(m_pageSection);
    // A kept page is used again only while its pointer still holds; if the widget has been
    // destroyed, a new one is built.
    m_page = kept != m_keptPages.end() && kept->second ? kept->second.data() : pages.build(m_pageSection, *this);
    m_page->setParent(m_detail);
    m_pageHost->addWidget(m_page);
    // A kept page was hidden when it was left, and setParent() hides a widget whose parent
    // changes, so the page has to be shown explicitly.
    m_page->show();
}

void WorkspaceWindow::refresh(bool animateFold)
{
    const bool folded = sidebarFolded();
    // The refresh in the constructor runs before the window is visible, so the sidebar takes its
    // starting width without sliding into it.
    applySidebarWidth(folded, animateFold && !reducesMotion() && isVisible());
    const int padding = folded ? 10 : 12;
    m_sidebarColumn->layout()->setContentsMargins(padding, 0, padding, 12);
    m_sidebar->refresh();

    const Recorder& recorder = services().recorder;
    const WorkspaceRules::RecorderView view { .recording = recorder.recording(),
        .busy = recorder.busy(),
        .hasRecoveryText = recorder.recoveryText().has_value(),
        .state = recorder.state() };
    m_stripGroup->setVisible(WorkspaceRules::statusStripVisible(m_state.section, view));
    const int side = WorkspaceRules::statusStripPadding(m_state.viewportWidth);
    m_strip->setContentsMargins(side, 14, side, 16);
    // isVisible() would be false before the window's first show and leave the strip unfilled.
    // While the strip is hidden its content may go stale, and the refresh that shows it fills it
    // again.
    if (!m_stripGroup->isHidden())
        m_strip->refresh(folded, shortcutHint());
    m_errorBanner->refresh();
    m_accountBanners->refresh(m_state.section);
}

void WorkspaceWindow::applySidebarWidth(bool folded, bool animate)
{
    const int target = folded ? foldedWidth : unfoldedWidth;
    // width() alone can match by chance before a fixed width is set, and the layout could still
    // change it. The minimum width shows that the target is really in force.
    if (m_sidebarColumn->width() == target && m_sidebarColumn->minimumWidth() == target)
        return;
    // Refreshes can arrive during the 220 milliseconds of a fold. Leaving a run towards the same
    // target alone keeps them from starting it over.
    if (m_foldAnimation->state() == QAbstractAnimation::Running && m_foldAnimation->endValue().toInt() == target)
        return;
    m_foldAnimation->stop();
    if (!animate) {
        m_sidebarColumn->setFixedWidth(target);
        return;
    }
    // Starting from the current width makes a reversed fold smooth: stopped at 150 on the way out,
    // the column goes from 150 back to 64.
    m_foldAnimation->setStartValue(m_sidebarColumn->width());
    m_foldAnimation->setEndValue(target);
    m_foldAnimation->start();
}

void WorkspaceWindow::setViewportWidth(double width)
{
    const bool changed = width != m_state.viewportWidth;
    m_state.viewportWidth = width;
    // A resize that changes only the height ends here, so listeners are not woken for it.
    if (!changed)
        return;
    if (WorkspaceRules::widthHidesOriginal(width, m_state.historyVisible))
        setOriginalVisible(false);
    // The padding is set here as well as in refresh(), because a resize that leaves the fold as it
    // was does not reach refresh().
    const int side = WorkspaceRules::statusStripPadding(width);
    m_strip->setContentsMargins(side, 14, side, 16);
    Q_EMIT stateChanged();
}

void WorkspaceWindow::syncSelection()
{
    // An empty history clears the selection, and a selection no longer found moves to the first
    // record.
    setSelected(WorkspaceRules::syncedSelection(m_state.selected, m_history));
}

void WorkspaceWindow::followHistoryChange()
{
    const SharedList<CaptureResult>& history = services().store.data().history;
    // Most changes of the library leave the history's records as they were, which its chunks
    // tell at once; reading every identifier would walk a long history at each change.
    if (history.sharesRecordsWith(m_history))
        return;
    // The stored list moves on before the identifiers are compared, so the next change is measured
    // from here even if this one only edited records. The old list is kept for
    // reconcileSelectedID(), which takes both.
    const SharedList<CaptureResult> before = std::exchange(m_history, history);
    if (m_history.matchesPlaceByPlace(before, sameIds))
        return;
    setSelected(reconcileSelectedID(m_state.selected, before, m_history, &CaptureResult::id));
}

void WorkspaceWindow::handleExitCommand()
{
    switch (WorkspaceRules::exitLayer(m_state.originalVisible, m_state.historyVisible, m_state.reading)) {
    case WorkspaceRules::ExitLayer::original:
        setOriginalVisible(false);
        return;
    case WorkspaceRules::ExitLayer::history:
        setHistoryVisible(false);
        return;
    case WorkspaceRules::ExitLayer::reading:
        setReading(false);
        return;
    case WorkspaceRules::ExitLayer::none:
        return;
    }
}

void WorkspaceWindow::handleOpenURL(const QUrl& url)
{
    m_group.noteOpenedByURL();
    WorkspaceServices& shared = services();
    if (shared.closeSetup)
        shared.closeSetup();
    // The recording hook is asked first, and a link it takes goes no further. The account hook
    // sees only links that were refused here.
    if (shared.openRecording && shared.openRecording(url)) {
        setSection(Section::notes);
        frontThisOrAVisibleWindow();
        // Only a link that arrives soon after launch leads to closing duplicates. The wake holds a
        // QPointer because this window may be gone before the delay is over.
        if (clock().now() - m_group.launchedAt() < WorkspaceWindows::duplicateWindowsWindow) {
            clock().scheduleWake(clock().now() + WorkspaceWindows::duplicateWindowsDelay,
                [self = QPointer<WorkspaceWindow>(this)] {
                    if (self)
                        self->closeDuplicateWorkspaceWindows();
                });
        }
        return;
    }
    if (shared.handleAccountCallback && shared.handleAccountCallback(url))
        setSection(Section::account);
}

void WorkspaceWindow::frontThisOrAVisibleWindow()
{
    const std::vector<WorkspaceWindow*> windows = m_group.windows();
    WorkspaceWindow* chosen = nullptr;
    for (WorkspaceWindow* window : windows) {
        // internalWinId() gives 0 for a widget without a native window, whereas winId() would
        // create one just to compare it.
        if (m_state.windowNumber && qint64(window->internalWinId()) == *m_state.windowNumber) {
            chosen = window;
            break;
        }
    }
    for (WorkspaceWindow* window : windows) {
        // Reached when no window carries this one's number: the first visible window in the
        // group's order is taken, and if there is none, nothing is raised.
        if (!chosen && window->isVisible())
            chosen = window;
    }
    if (!chosen)
        return;
    chosen->raise();
    chosen->activateWindow();
}

void WorkspaceWindow::closeDuplicateWorkspaceWindows()
{
    // Without a number of its own, this window could not be told from the duplicates.
    if (!m_state.windowNumber)
        return;
    for (WorkspaceWindow* window : m_group.windows()) {
        if (window->isVisible() && qint64(window->internalWinId()) != *m_state.windowNumber)
            window->close();
    }
}

// Tried again on show, focus, restore and each new request. A request that does not apply to this
// window stays with the panel for another attempt.
void WorkspaceWindow::applyEdgeNavigation()
{
    RecordingPanel* panel = services().recordingPanel.data();
    if (!panel || !panel->navigationRequest())
        return;
    const EdgeNavigation request = *panel->navigationRequest();
    std::vector<WorkspaceWindowInfo> windows;
    for (WorkspaceWindow* window : m_group.windows()) {
        // Qt still reports a minimised window as visible, so that state is read separately and
        // taken out of the visible flag.
        const bool minimised = window->windowState().testFlag(Qt::WindowMinimized);
        windows.push_back({ .number = qint64(window->internalWinId()),
            .visible = window->isVisible() && !minimised,
            .minimised = minimised });
    }
    QWidget* active = QApplication::activeWindow();
    const std::optional<qint64> key = active ? std::optional(qint64(active->internalWinId())) : std::nullopt;
    if (!edgeNavigationApplies(windows, m_state.windowNumber, request.windowNumber, key))
        return;
    // onFirstAppear() reads this flag, so a request handled during the show is not replaced by the
    // Setup section.
    m_state.edgeNavigationHandled = true;
    // Assigned for both outcomes, so a request with another action also clears an earlier
    // scratchpad request.
    m_state.scratchpadRequested = request.action == EdgeAction::scratchpad;
    setSection(Section::notes);
    // Clearing the request keeps the next window that looks at it from opening Notes too.
    panel->clearNavigationRequest();
}

// Runs at each show the program causes, not just the first, because showEvent() calls it before it
// tests m_appeared.
void WorkspaceWindow::onFirstAppear()
{
    WorkspaceServices& shared = services();
    // Whichever window appeared last brings the workspace forward for the recorder and the panel.
    shared.recorder.closures().presentRecovery = [group = QPointer<WorkspaceWindows>(&m_group)] {
        if (group)
            group->present();
    };
    if (shared.recordingPanel) {
        shared.recordingPanel->presentWorkspace = [group = QPointer<WorkspaceWindows>(&m_group)] {
            return group ? group->present() : std::nullopt;
        };
    }
    if (shared.refreshPermissions)
        shared.refreshPermissions();
    if (shared.pruneShareInbox)
        shared.pruneShareInbox();
    syncSelection();

    const std::optional<bool> allGranted
        = shared.permissionsAllGranted ? shared.permissionsAllGranted() : std::nullopt;
    // A start section wins over setup. An empty optional is not equal to false, so when nothing
    // checks the permissions, Setup does not open by itself.
    if (m_startSection)
        setSection(m_startSection);
    else if (allGranted == false && !m_state.edgeNavigationHandled)
        setSection(Section::setup);

    const bool dismissed = shared.defaults.boolean(setupDismissedKey).valueOr(false);
    if (!m_startSection && !dismissed && allGranted == false)
        promptSetupForEmptyHistory();
    // Comes last, so a navigation request still waiting overrides the section chosen above.
    applyEdgeNavigation();
}

void WorkspaceWindow::promptSetupForEmptyHistory()
{
    LibraryStore& store = services().store;
    if (!store.loaded()) {
        // Whether the history is empty is known once the store has read it.
        auto waiting = std::make_shared<QMetaObject::Connection>();
        *waiting = connect(&store, &LibraryStore::changed, this, [this, waiting] {
            if (!services().store.loaded())
                return;
            disconnect(*waiting);
            promptSetupForEmptyHistory();
        });
        return;
    }
    // The claim is made only for an empty history: the short circuit keeps a window with records
    // from using up the group's prompt.
    if (!store.data().history.empty() || !m_group.claimSetupPrompt())
        return;
    clock().scheduleWake(clock().now() + WorkspaceWindows::setupPromptDelay,
        [group = QPointer<WorkspaceWindows>(&m_group)] {
            // The group decides again after the delay, since permissions or history may have
            // changed by then.
            if (group)
                group->presentSetupIfStillNeeded();
        });
}

void WorkspaceWindow::rememberWindow()
{
    // winId() creates the native window if there is none yet, so the number is known before the
    // navigation request is matched against it.
    const qint64 number = qint64(winId());
    if (m_state.windowNumber != number)
        m_state.windowNumber = number;
    applyEdgeNavigation();
}

void WorkspaceWindow::onAppActivated()
{
    WorkspaceServices& shared = services();
    if (shared.refreshPermissions)
        shared.refreshPermissions();
    if (shared.pruneShareInbox)
        shared.pruneShareInbox();
    // Removal is not retried during a dictation; a later activation gets another chance.
    if (shared.recorder.busy() || shared.recorder.recording())
        return;
    // The detached task can outlast this window, so it holds a QPointer. It holds the store by
    // reference, so the store has to outlive the task.
    spawnDetached([self = QPointer(this), &store = shared.store] { return finishHistoryRemoval(self, store); });
}

// A static coroutine taking the window as a QPointer keeps no hidden `this` across the wait. The
// pointer is copied into the coroutine's frame, so it can be tested after resuming.
QCoro::Task<void> WorkspaceWindow::finishHistoryRemoval(QPointer<WorkspaceWindow> self, LibraryStore& store)
{
    // A removal left unfinished is finished on coming back; a refusal waits for the next time.
    try {
        co_await store.retryHistoryRemoval(clock().date());
    } catch (const std::exception&) {
    }
    // The window may have been destroyed while the removal was awaited. The steps after this test
    // run whether the removal succeeded or threw.
    if (!self)
        co_return;
    self->services().recorder.dropPreviewIfRemoved();
    self->syncSelection();
}

void WorkspaceWindow::carryMenu(QMenu* menu)
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        layout()->setMenuBar(m_menuBar);
    }
    // The bar carries one menu at a time. addMenu() does not take ownership, so the caller keeps
    // the menu alive; a null menu leaves the bar empty and hidden.
    m_menuBar->clear();
    if (menu)
        m_menuBar->addMenu(menu);
    m_menuBar->setVisible(menu != nullptr);
}

void WorkspaceWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show from the window system, such as a restore, must not repeat the start-up work.
    if (event->spontaneous())
        return;
    // The number comes first: it lets a waiting navigation request be applied and marked as
    // handled before onFirstAppear() considers Setup.
    rememberWindow();
    onFirstAppear();
    if (std::exchange(m_appeared, true))
        return;
    // The native window exists by now, since rememberWindow() has asked for its number. Its first
    // Expose event is caught in eventFilter().
    windowHandle()->installEventFilter(this);
    Q_EMIT appeared();
}

void WorkspaceWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A refused close leaves the window open, so nothing is stored or announced for it.
    if (!event->isAccepted())
        return;
    keepSize();
    m_closed = true;
    Q_EMIT closing();
}

void WorkspaceWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fold is read before and after the new width is stored, so only crossing the limit costs
    // a refresh: with the sidebar not collapsed, 905 to 895 does, 1200 to 1000 does not.
    const bool foldedBefore = sidebarFolded();
    m_state.windowWidth = width();
    if (sidebarFolded() != foldedBefore)
        refresh();
}

void WorkspaceWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimised = windowState().testFlag(Qt::WindowMinimized);
    // True only on the step from minimised to restored. Minimised windows were listed as not
    // visible, so a waiting request may apply differently now.
    if (std::exchange(m_minimised, minimised) && !minimised)
        m_group.applyEdgeNavigation();
}

void WorkspaceWindow::mousePressEvent(QMouseEvent* event)
{
    // Presses accepted by a child widget do not reach this handler, so a drag begins only where
    // nothing else used the click.
    if (event->button() == Qt::LeftButton)
        m_movePress = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void WorkspaceWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The window moves when its background is dragged, as the title bar would move it.
    if (m_movePress && event->buttons().testFlag(Qt::LeftButton) && windowHandle()
        && WorkspaceRules::dragStartsMove(*m_movePress, event->position().toPoint(), QApplication::startDragDistance())) {
        // Forgotten before the system takes the drag over, so later move events do not ask for a
        // second move, even if the release never arrives here.
        m_movePress.reset();
        windowHandle()->startSystemMove();
    }
    QWidget::mouseMoveEvent(event);
}

void WorkspaceWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends a press that stayed below the drag distance, so the next movement is not measured from
    // an old point.
    m_movePress.reset();
    QWidget::mouseReleaseEvent(event);
}

bool WorkspaceWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Serves two objects: the detail column for its resizes and the native window for its first
    // exposure. Both events are passed on to the base class.
    if (watched == m_detail && event->type() == QEvent::Resize)
        setViewportWidth(m_detail->width());
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // Removing the filter at the first exposure makes firstExposed() run once, although Expose
        // events come again later.
        windowHandle()->removeEventFilter(this);
        // Queued, so that the window has painted what it shows first.
        QMetaObject::invokeMethod(this, &WorkspaceWindow::firstExposed, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cantomelle
