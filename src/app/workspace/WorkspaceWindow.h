#pragma once

#include "app/workspace/WorkspaceState.h"
#include "librarypages/LibraryDraft.h"
#include "runtime/SharedList.h"
#include "store/CaptureResult.h"

#include <QPoint>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <vector>

class QMenu;
class QMenuBar;
class QUrl;
class QVBoxLayout;
class QVariantAnimation;

namespace cantomelle {

class AccountBannerGroup;
class ErrorBanner;
class LibraryStore;
class Sidebar;
class StatusStrip;
class UserDefaults;
class WorkspaceWindows;
struct WorkspaceServices;

// One workspace window: the sidebar, a hairline, and the detail column with the status
// strip, the error banner, the account's banner and the page of the current section. It keeps its own state,
// shares the long-lived objects and the settings with every other window, and re-reads them
// when they signal a change.
class WorkspaceWindow final : public QWidget {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("cantomelle.workspace");
    static inline const QString sidebarCollapsedKey = QStringLiteral("workspaceSidebarCollapsed");
    static inline const QString setupDismissedKey = QStringLiteral("macSetup.dismissed");
    // The size of the window closed last and the page shown last, for the next launch.
    static inline const QString keptWidthKey = QStringLiteral("workspace.windowWidth");
    static inline const QString keptHeightKey = QStringLiteral("workspace.windowHeight");
    static inline const QString lastSectionKey = QStringLiteral("workspace.lastSection");
    static constexpr QSize minimumWindowSize { 680, 460 };

    // 680 × 460 when the arguments hold exactly "--review-compact", else the size `kept`, else
    // 1200 × 800.
    static QSize defaultSize(const QStringList& arguments, std::optional<QSize> kept = std::nullopt);
    // The size the window closed last had, when one was kept.
    static std::optional<QSize> keptSize(const UserDefaults& defaults);

    WorkspaceWindow(WorkspaceWindows& group, std::optional<Section> startSection, QSize size);
    ~WorkspaceWindow() override;

    const WorkspaceState& state() const { return m_state; }
    WorkspaceServices& services();
    WorkspaceWindows& group() const { return m_group; }
    // Closed and waiting to be deleted: no longer one of the group's windows.
    bool closed() const { return m_closed; }

    // The user's fold choice, shared by every window; the width folds the sidebar as well.
    bool sidebarCollapsed() const;
    bool sidebarFolded() const;
    void toggleSidebar();
    bool reducesMotion() const;
    QString shortcutHint() const;

    void setSection(std::optional<Section> section);
    // The Notes page, asked to show the scratchpad.
    void openScratchpad();
    // True once for each ask to show the scratchpad; the Notes page lowers it by acting on it.
    bool takeScratchpadRequest() { return std::exchange(m_state.scratchpadRequested, false); }
    void setSelected(std::optional<QUuid> selected);
    void setHistoryVisible(bool visible);
    void setReading(bool reading);
    void setOriginalVisible(bool visible);
    void setQuery(const QString& query);
    void setShowArchive(bool showArchive);
    // Asks the imported history to focus its search field.
    void requestArchiveSearch();
    void setSettingsTab(const QString& tab);
    // Each page's unfinished edit, kept across section switches, with the save of it that runs.
    LibraryDraft& dictionaryDraft() { return m_dictionaryDraft; }
    LibraryDraft& snippetDraft() { return m_snippetDraft; }
    // The page shown for the current section, and the window's parts.
    QWidget* page() const { return m_page; }
    Sidebar& sidebar() const { return *m_sidebar; }
    QWidget& sidebarColumn() const { return *m_sidebarColumn; }
    QWidget& detailColumn() const { return *m_detail; }
    bool statusStripShown() const;
    StatusStrip& statusStrip() const { return *m_strip; }
    ErrorBanner& errorBanner() const { return *m_errorBanner; }
    AccountBannerGroup& accountBanners() const { return *m_accountBanners; }

    // Handlers of what does not come from the window's own controls.
    void handleOpenURL(const QUrl& url);
    void handleExitCommand();
    void applyEdgeNavigation();
    void onAppActivated();
    void closeDuplicateWorkspaceWindows();

    void carryMenu(QMenu* menu);
    // Re-reads the shared models that signal no change of their own to the window.
    void showSharedChanges() { refresh(); }

Q_SIGNALS:
    void appeared();
    void firstExposed();
    void closing();
    // The window's own state or a shared setting it shows changed.
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keeps the window's size, as it is when not maximised, for the next launch.
    void keepSize();
    void buildLayout();
    void installShortcuts();
    void connectModels();
    void onFirstAppear();
    // Offers the setup once, shortly after, to someone with no dictations yet.
    void promptSetupForEmptyHistory();
    void rememberWindow();
    static QCoro::Task<void> finishHistoryRemoval(QPointer<WorkspaceWindow> self, LibraryStore& store);
    void syncSelection();
    void followHistoryChange();
    void setViewportWidth(double width);
    void showPage();
    // `animateFold`: a change of the fold setting moves the sidebar's edge, unless motion is reduced.
    void refresh(bool animateFold = false);
    void applySidebarWidth(bool folded, bool animate);
    void frontThisOrAVisibleWindow();

    WorkspaceWindows& m_group;
    std::optional<Section> m_startSection;
    WorkspaceState m_state;
    // Held here, not by their pages, which go when another section shows; a save still
    // running when the window goes finds them gone.
    LibraryDraft m_dictionaryDraft;
    LibraryDraft m_snippetDraft;
    // The history the selection was last reconciled with.
    SharedList<CaptureResult> m_history;
    QWidget* m_sidebarColumn = nullptr;
    Sidebar* m_sidebar = nullptr;
    QVariantAnimation* m_foldAnimation = nullptr;
    QWidget* m_detail = nullptr;
    QWidget* m_stripGroup = nullptr;
    StatusStrip* m_strip = nullptr;
    ErrorBanner* m_errorBanner = nullptr;
    AccountBannerGroup* m_accountBanners = nullptr;
    QVBoxLayout* m_pageHost = nullptr;
    QWidget* m_page = nullptr;
    Section m_pageSection = Section::dictation;
    // The pages of the sections that keep theirs, hidden while another shows.
    std::map<Section, QPointer<QWidget>> m_keptPages;
    QMenuBar* m_menuBar = nullptr;
    bool m_appeared = false;
    bool m_minimised = false;
    bool m_closed = false;
    // Where a left press on the background began, until it becomes a move or is released.
    std::optional<QPoint> m_movePress;
};

} // namespace cantomelle
