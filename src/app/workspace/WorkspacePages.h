#pragma once

#include "app/workspace/Section.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace cantomelle {

class StudioSettingsGroup;
class WorkspaceWindow;

// The page each section shows, as one factory per section, shared by every window. A window
// builds its page afresh each time the section is entered; a section without a factory shows
// a plain page with its heading. The Settings page is a tab bar over columns of settings
// groups that the composition root appends, each group built anew for each page.
class WorkspacePages {
public:
    using Factory = std::function<QWidget*(WorkspaceWindow& window)>;
    using GroupFactory = std::function<StudioSettingsGroup*(WorkspaceWindow& window)>;

    // The Settings page's tabs, in their order.
    static inline const QString inputTab = QStringLiteral("Input");
    static inline const QString recordingTab = QStringLiteral("Recording");
    static inline const QString historyTab = QStringLiteral("History & privacy");
    static const QStringList& settingsTabs();

    void setPage(Section section, Factory factory);
    // Appends a group to the end of a tab's column; an unknown tab is refused.
    bool addSettingsGroup(const QString& tab, GroupFactory factory);

    QWidget* build(Section section, WorkspaceWindow& window) const;
    // The section's heading over `content` (none: over empty space).
    static QWidget* headedPage(Section section, QWidget* content = nullptr);
    // The groups of `tab`, in the order they were added.
    std::vector<StudioSettingsGroup*> buildGroups(const QString& tab, WorkspaceWindow& window) const;

private:
    std::map<Section, Factory> m_pages;
    std::map<QString, std::vector<GroupFactory>> m_groups;
};

} // namespace cantomelle
