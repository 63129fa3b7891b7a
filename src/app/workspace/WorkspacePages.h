#pragma once

#include "app/workspace/Section.h"
#include "app/workspace/SettingsCard.h"

#include <QString>

#include <functional>
#include <map>
#include <set>
#include <vector>

class QWidget;

namespace cantomelle {

class StudioSettingsGroup;
class WorkspaceWindow;

// The page each section shows, as one factory per section, shared by every window. A window
// builds its page afresh each time the section is entered, unless the section keeps its page
// (one that holds unsaved work) for the window's life; a section without a factory shows
// a plain page with its heading. The Settings page is a tab bar over columns of settings
// groups, each group built anew for each page: first the tab's cards in their fixed order
// (a card without a factory, or whose factory gives none, is left out), then the groups the
// composition root appends.
class WorkspacePages {
public:
    using Factory = std::function<QWidget*(WorkspaceWindow& window)>;
    using GroupFactory = std::function<StudioSettingsGroup*(WorkspaceWindow& window)>;

    // The Settings page's tabs, in their order.
    static inline const QString inputTab = QStringLiteral("Input");
    static inline const QString recordingTab = QStringLiteral("Recording");
    static inline const QString historyTab = QStringLiteral("History & privacy");
    static const QStringList& settingsTabs();
    // The tab a stored value shows: any value other than the first two shows the last.
    static QString shownSettingsTab(const QString& tab);

    void setPage(Section section, Factory factory);
    // A window builds the section's page once and keeps it, hidden, while another section shows.
    void keepPage(Section section) { m_kept.insert(section); }
    bool keepsPage(Section section) const { return m_kept.contains(section); }
    // Fills the card's place on its tab; a later factory replaces an earlier one.
    void setSettingsCard(SettingsCard card, GroupFactory factory);
    // Appends a group after a tab's cards; an unknown tab is refused.
    bool addSettingsGroup(const QString& tab, GroupFactory factory);

    QWidget* build(Section section, WorkspaceWindow& window) const;
    // The section's heading over `content` (none: over empty space).
    static QWidget* headedPage(Section section, QWidget* content = nullptr);
    // The groups `tab` shows: its cards, then the groups in the order they were added.
    std::vector<StudioSettingsGroup*> buildGroups(const QString& tab, WorkspaceWindow& window) const;

private:
    std::map<Section, Factory> m_pages;
    std::set<Section> m_kept;
    std::map<SettingsCard, GroupFactory> m_cards;
    std::map<QString, std::vector<GroupFactory>> m_groups;
};

} // namespace cantomelle
