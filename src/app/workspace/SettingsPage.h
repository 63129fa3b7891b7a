#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace cantomelle {

class WorkspacePages;
class WorkspaceWindow;

// The Settings page: a bar of its tabs, a hairline, and the selected tab's heading and
// settings groups in one scrolling column. Switching tabs builds the column afresh.
class SettingsPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 820;
    static constexpr int inset = 28;

    SettingsPage(const WorkspacePages& pages, WorkspaceWindow& window, QWidget* parent = nullptr);

private:
    void showTab();

    const WorkspacePages& m_pages;
    WorkspaceWindow& m_window;
    QHBoxLayout* m_tabs = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
};

} // namespace cantomelle
