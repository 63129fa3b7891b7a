/*
 * Builds the whole column once and afterwards adjusts it in place: refresh reads the window's fold
 * state, section and services and hands them to the header, rows, group label and dictate control.
 * Clicks on rows and toggles go the other way, to the window, and change nothing here directly.
 * m_rows and sidebarEntries share one order, so an index means the same row in both. fitRows
 * resizes the spacer between the two groups after each refresh and viewport resize, and the
 * spacer's height also records whether the rows scroll.
 */
#include "app/workspace/Sidebar.h"

#include "app/TrayIcons.h"
#include "app/workspace/DictateControl.h"
#include "app/workspace/SidebarGroupLabel.h"
#include "app/workspace/SidebarRow.h"
#include "app/workspace/SidebarRows.h"
#include "app/workspace/SidebarToggle.h"
#include "app/workspace/WorkspaceIdentity.h"
#include "app/workspace/WorkspaceRules.h"
#include "app/workspace/WorkspaceServices.h"
#include "app/workspace/WorkspaceWindow.h"
#include "ui/StudioColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace cantomelle {

// Adds the parts from top to bottom. Nothing here calls refresh, so until the first one
// m_headerFolded is empty and there is no identity widget.
Sidebar::Sidebar(WorkspaceWindow& window, QWidget* parent) : QWidget(parent), m_window(window)
{
    setObjectName(QStringLiteral("sidebar"));
    setAccessibleName(QStringLiteral("Navigation"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);
    layout->addSpacing(10);
    buildRows(layout);
    layout->addSpacing(10);
    m_dictate = new DictateControl(window.services().recorder, this);
    layout->addWidget(m_dictate);
}

void Sidebar::buildHeader(QVBoxLayout* layout)
{
    auto* header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    m_header = new QHBoxLayout(header);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setSpacing(0);
    m_identitySlot = new QWidget(header);
    auto* slot = new QHBoxLayout(m_identitySlot);
    slot->setContentsMargins(0, 0, 0, 0);
    m_header->addWidget(m_identitySlot);
    // With the identity slot hidden, this stretch and its twin below centre the brand mark in the
    // width the toggle leaves.
    m_header->addStretch(1);
    m_brandMark = new QLabel(header);
    m_brandMark->setObjectName(QStringLiteral("brand-mark"));
    m_brandMark->setAccessibleName(WorkspaceIdentity::name);
    m_brandMark->setAlignment(Qt::AlignCenter);
    m_brandMark->setPixmap(TrayIcons::brandMark(brandMarkSize, studioAccent(), devicePixelRatioF()));
    m_header->addWidget(m_brandMark);
    m_header->addStretch(1);
    m_headerToggle = new SidebarToggle(header);
    connect(m_headerToggle, &QAbstractButton::clicked, &m_window, &WorkspaceWindow::toggleSidebar);
    m_header->addWidget(m_headerToggle, 0, Qt::AlignVCenter);
    layout->addWidget(header);
}

void Sidebar::buildRows(QVBoxLayout* layout)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This hides the bar but does not stop scrolling: the wheel still moves rows that do not fit.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);

    // A second toggle, at the head of the rows; refresh shows at most one of the two.
    m_rowToggle = new SidebarToggle(content);
    connect(m_rowToggle, &QAbstractButton::clicked, &m_window, &WorkspaceWindow::toggleSidebar);
    m_rowsLayout->addWidget(m_rowToggle, 0, Qt::AlignHCenter);

    const std::vector<SidebarEntry>& entries = sidebarEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SidebarEntry& entry = entries[i];
        // With personalizeIndex 3 the label lands just before the fourth entry, Dictionary.
        if (i == personalizeIndex) {
            m_personalize = new SidebarGroupLabel(personalizeTitle, content);
            m_rowsLayout->addWidget(m_personalize);
        }
        // The null test lets only the first lower entry, Usage, add the spacer. fitRows and
        // scrolls use m_gap unchecked, so the entries must include at least one in the lower
        // group.
        if (entry.group == SidebarEntry::Group::lower && !m_gap) {
            m_gap = new QSpacerItem(0, gapAtBottom, QSizePolicy::Minimum, QSizePolicy::Expanding);
            m_rowsLayout->addItem(m_gap);
        }
        auto* row = new SidebarRow(entry.title, entry.icon, content);
        row->setObjectName(entry.identifier());
        // The lambda keeps its own copy of the entry. Scratchpad and Notes have the same target,
        // so the flag has to be tested before the section is used.
        connect(row, &SidebarRow::chosen, &m_window, [this, entry] {
            if (entry.scratchpad)
                m_window.openScratchpad();
            else
                m_window.setSection(entry.target);
        });
        m_rowsLayout->addWidget(row);
        m_rows.push_back(row);
    }
    m_scroll->setWidget(content);
    // Installed after the rows and m_gap exist, because a resize of the viewport runs fitRows,
    // which needs both.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
}

SidebarToggle* Sidebar::shownToggle() const
{
    switch (WorkspaceRules::togglePlace(m_window.sidebarCollapsed(), m_window.state().windowWidth)) {
    case WorkspaceRules::TogglePlace::header:
        return m_headerToggle;
    case WorkspaceRules::TogglePlace::rowList:
        return m_rowToggle;
    case WorkspaceRules::TogglePlace::none:
        break;
    }
    return nullptr;
}

bool Sidebar::scrolls() const
{
    // fitRows sets 14 when the rows do not fit and 16 when they do, so the height alone tells the
    // states apart. The two constants must stay different.
    return m_gap->sizeHint().height() == gapWhenScrolling;
}

void Sidebar::refresh()
{
    const bool folded = m_window.sidebarFolded();
    // Folded decides how the header, rows and label look; collapsed decides how the toggles are
    // named.
    const bool collapsed = m_window.sidebarCollapsed();
    refreshHeader(folded);
    // A null result matches neither toggle, so both are hidden.
    SidebarToggle* toggle = shownToggle();
    m_headerToggle->setVisible(toggle == m_headerToggle);
    m_rowToggle->setVisible(toggle == m_rowToggle);
    m_headerToggle->setCollapsed(collapsed);
    m_rowToggle->setCollapsed(collapsed);

    const std::optional<Section> section = m_window.state().section;
    // The callback may be empty; the answer is then unknown and no row gets a badge.
    const std::optional<bool> allGranted
        = m_window.services().permissionsAllGranted ? m_window.services().permissionsAllGranted() : std::nullopt;
    const std::vector<SidebarEntry>& entries = sidebarEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        m_rows[i]->setLook(folded, entries[i].isActive(section), entries[i].hasBadge(allGranted));
    m_personalize->setFolded(folded);
    m_dictate->refresh(folded, m_window.shortcutHint());
    // Comes last because the toggles' visibility and the label's height, both changed above, enter
    // the sum.
    fitRows();
}

void Sidebar::refreshHeader(bool folded)
{
    // An empty optional equals neither true nor false, so the first refresh always passes. Later
    // ones pass only when the fold changes, which keeps the identity from being rebuilt on every
    // refresh.
    if (m_headerFolded == folded)
        return;
    m_headerFolded = folded;
    m_brandMark->setVisible(folded);
    m_identitySlot->setVisible(!folded);
    // A new identity each time the sidebar unfolds, so that it makes its entrance again.
    delete m_identity;
    // Cleared at once so that identity() returns null while folded, not a deleted widget.
    m_identity = nullptr;
    if (folded)
        return;
    m_identity = new WorkspaceIdentity(m_window.services().motion.duration, m_window.reducesMotion(), m_identitySlot);
    m_identitySlot->layout()->addWidget(m_identity);
}

void Sidebar::fitRows()
{
    // The lower group sits at the bottom when everything fits; otherwise the rows scroll
    // with a fixed gap between the groups.
    const int viewport = m_scroll->viewport()->height();
    // Counts the gap at its full 16 pixels and skips the spacer in the loop. Its current height is
    // left from the last run, and using it would make the result depend on the previous one.
    int needed = gapAtBottom;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        QLayoutItem* item = m_rowsLayout->itemAt(i);
        if (item == m_gap || (item->widget() && item->widget()->isHidden()))
            continue;
        // Each counted item brings its spacing: a 34-pixel row adds 36, so eleven rows add 396.
        needed += item->sizeHint().height() + m_rowsLayout->spacing();
    }
    const bool fits = viewport >= needed;
    m_gap->changeSize(0, fits ? gapAtBottom : gapWhenScrolling, QSizePolicy::Minimum,
        fits ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // changeSize does not tell the layout, which would keep its old geometry without this.
    m_rowsLayout->invalidate();
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitRows();
    // The filter only observes: the viewport still gets its resize event.
    return QWidget::eventFilter(watched, event);
}

} // namespace cantomelle
