/*
 * Builds a fixed frame once, a tab bar over a scrolling column, and refills both from the window's
 * stored tab each time showTab runs. The constructor creates the two layouts and then fills them
 * with a first showTab, so they must exist before that call. A click stores the tab in the window
 * and queues another showTab, which reads the choice back from there; the page keeps no copy of
 * it.
 */
#include "app/workspace/SettingsPage.h"

#include "app/workspace/PageHeadings.h"
#include "app/workspace/SettingsTabButton.h"
#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceWindow.h"
#include "ui/HairlineDivider.h"
#include "ui/StudioPageHeading.h"
#include "ui/StudioSettingsGroup.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

SettingsPage::SettingsPage(const WorkspacePages& pages, WorkspaceWindow& window, QWidget* parent)
    : QWidget(parent), m_pages(pages), m_window(window)
{
    setObjectName(QStringLiteral("settings-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tabs = new QHBoxLayout;
    m_tabs->setContentsMargins(inset, 0, inset, 0);
    m_tabs->setSpacing(24);
    layout->addLayout(m_tabs);
    layout->addWidget(new HairlineDivider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* viewport = new QWidget(scroll);
    auto* centring = new QHBoxLayout(viewport);
    centring->setContentsMargins(inset, inset, inset, inset);
    m_column = new QWidget(viewport);
    // A viewport wider than this leaves room beside the column instead of stretching the groups.
    m_column->setMaximumWidth(columnWidth);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(28);
    centring->addWidget(m_column);
    scroll->setWidget(viewport);
    layout->addWidget(scroll, 1);

    showTab();
}

void SettingsPage::showTab()
{
    // takeAt gives up the layout item but leaves its widget a child of the page, so both are
    // deleted. The stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_tabs->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // This one value picks the checked button, the heading and the groups, so the three agree.
    const QString selected = WorkspacePages::shownSettingsTab(m_window.state().settingsTab);
    for (const QString& tab : WorkspacePages::settingsTabs()) {
        auto* button = new SettingsTabButton(tab, tab == selected, this);
        button->setObjectName(QStringLiteral("settings-tab"));
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            m_window.setSettingsTab(tab);
            // Queued: the clicked button goes with the old tab bar.
            QMetaObject::invokeMethod(this, &SettingsPage::showTab, Qt::QueuedConnection);
        });
        m_tabs->addWidget(button);
    }
    m_tabs->addStretch();

    while (QLayoutItem* item = m_columnLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const PageHeadingText heading = settingsTabHeading(selected);
    auto* title = new StudioPageHeading(heading.title, heading.subtitle, heading.symbol, m_column);
    title->layout()->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->addWidget(title);
    // addWidget makes each group a child of the column, and the next showTab deletes it there.
    for (StudioSettingsGroup* group : m_pages.buildGroups(selected, m_window))
        m_columnLayout->addWidget(group);
    m_columnLayout->addStretch();
}

} // namespace cantomelle
