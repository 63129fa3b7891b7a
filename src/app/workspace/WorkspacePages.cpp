/*
 * Stores factories for pages and settings groups and turns them into widgets when asked. The
 * setters fill the maps, and build() and buildGroups() only read them, so a factory registered
 * late takes effect at the next build. A settings card reaches its tab through settingsCardTab(),
 * while an appended group names its tab itself.
 */
#include "app/workspace/WorkspacePages.h"

#include "app/workspace/PageHeadings.h"
#include "app/workspace/SettingsPage.h"
#include "ui/StudioPageHeading.h"
#include "ui/StudioSettingsGroup.h"

#include <QVBoxLayout>

namespace cantomelle {

QWidget* WorkspacePages::headedPage(Section section, QWidget* content)
{
    // The page starts without a parent, so the caller has to adopt it. Content given here becomes
    // the page's child and is deleted with it.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    const PageHeadingText heading = pageHeading(section);
    layout->addWidget(new StudioPageHeading(heading.title, heading.subtitle, heading.symbol, page));
    if (content) {
        content->setParent(page);
        content->setContentsMargins(24, 0, 24, 0);
        layout->addWidget(content);
    }
    layout->addStretch();
    return page;
}

const QStringList& WorkspacePages::settingsTabs()
{
    static const QStringList tabs { inputTab, recordingTab, historyTab };
    return tabs;
}

QString WorkspacePages::shownSettingsTab(const QString& tab)
{
    // A stored "General", for example, matches neither name and gives historyTab.
    return tab == inputTab || tab == recordingTab ? tab : historyTab;
}

QString settingsCardTab(SettingsCard card)
{
    switch (card) {
    case SettingsCard::language:
    case SettingsCard::keyboardShortcut:
    case SettingsCard::speechBackup:
        return WorkspacePages::inputTab;
    case SettingsCard::recordingCapsule:
    case SettingsCard::permissions:
        return WorkspacePages::recordingTab;
    case SettingsCard::history:
    case SettingsCard::notesAI:
    case SettingsCard::comingUp:
    case SettingsCard::wisprSwitch:
    case SettingsCard::libraryBackups:
        // With no default label, a compiler can warn about a card added without a case.
        break;
    }
    return WorkspacePages::historyTab;
}

void WorkspacePages::setSettingsCard(SettingsCard card, GroupFactory factory)
{
    m_cards[card] = std::move(factory);
}

void WorkspacePages::setPage(Section section, Factory factory)
{
    m_pages[section] = std::move(factory);
}

bool WorkspacePages::addSettingsGroup(const QString& tab, GroupFactory factory)
{
    // buildGroups() calls appended factories without testing them, and an empty std::function
    // throws when called, so an empty one is turned away here.
    if (!settingsTabs().contains(tab) || !factory)
        return false;
    m_groups[tab].push_back(std::move(factory));
    return true;
}

QWidget* WorkspacePages::build(Section section, WorkspaceWindow& window) const
{
    QWidget* page = nullptr;
    // An empty registered factory counts as none. One that is set must return a page, because the
    // result is used below without a null test.
    if (const auto found = m_pages.find(section); found != m_pages.end() && found->second)
        page = found->second(window);
    else if (section == Section::settings)
        page = new SettingsPage(*this, window);
    else
        page = headedPage(section);
    // A name the factory has set is kept; only an unnamed page gets one made from its section.
    page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("page-") + rawValue(section).toLower()
                                                     : page->objectName());
    return page;
}

std::vector<StudioSettingsGroup*> WorkspacePages::buildGroups(const QString& tab, WorkspaceWindow& window) const
{
    // These point into m_cards and m_groups and spare copying the functions, so a factory must not
    // register cards or groups while it is being called.
    std::vector<const GroupFactory*> factories;
    // Walking allSettingsCards fixes the order on the tab, whatever order the cards were
    // registered in.
    for (SettingsCard card : allSettingsCards) {
        const auto found = m_cards.find(card);
        if (found != m_cards.end() && found->second && settingsCardTab(card) == tab)
            factories.push_back(&found->second);
    }
    if (const auto found = m_groups.find(tab); found != m_groups.end()) {
        for (const GroupFactory& factory : found->second)
            factories.push_back(&factory);
    }
    std::vector<StudioSettingsGroup*> groups;
    for (const GroupFactory* factory : factories) {
        if (StudioSettingsGroup* group = (*factory)(window))
            groups.push_back(group);
    }
    return groups;
}

} // namespace cantomelle
