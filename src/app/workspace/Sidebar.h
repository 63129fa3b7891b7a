#pragma once

#include <QWidget>

#include <optional>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace cantomelle {

class DictateControl;
class SidebarGroupLabel;
class SidebarRow;
class SidebarToggle;
class WorkspaceIdentity;
class WorkspaceWindow;

// The window's navigation column: the brand and the fold toggle, the page rows in their two
// groups, and the dictate control. It re-reads the window's state on every refresh; folded,
// it shows icons only.
class Sidebar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 48;
    static constexpr int brandMarkSize = 30;
    static constexpr int gapAtBottom = 16;
    static constexpr int gapWhenScrolling = 14;

    explicit Sidebar(WorkspaceWindow& window, QWidget* parent = nullptr);

    void refresh();

    const std::vector<SidebarRow*>& rows() const { return m_rows; }
    // The toggle where it shows now, or none when the width folds the sidebar.
    SidebarToggle* shownToggle() const;
    WorkspaceIdentity* identity() const { return m_identity; }
    DictateControl& dictateControl() const { return *m_dictate; }
    bool scrolls() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QVBoxLayout* layout);
    void buildRows(QVBoxLayout* layout);
    void refreshHeader(bool folded);
    void fitRows();

    WorkspaceWindow& m_window;
    QHBoxLayout* m_header = nullptr;
    QWidget* m_identitySlot = nullptr;
    QLabel* m_brandMark = nullptr;
    WorkspaceIdentity* m_identity = nullptr;
    SidebarToggle* m_headerToggle = nullptr;
    SidebarToggle* m_rowToggle = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpacerItem* m_gap = nullptr;
    QBoxLayout* m_rowsLayout = nullptr;
    std::vector<SidebarRow*> m_rows;
    SidebarGroupLabel* m_personalize = nullptr;
    DictateControl* m_dictate = nullptr;
    std::optional<bool> m_headerFolded;
};

} // namespace cantomelle
