/*
 * Builds the widgets of one entry in the constructor and forwards clicks to the callbacks in
 * Actions. Texts and enabled states are taken once, and there is no method to update them: a
 * changed entry or lock needs a new row.
 */
#include "librarypages/LibraryEntryRow.h"

#include "librarypages/LibraryPageTexts.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int verticalPadding = 16;
constexpr int partSpacing = 12;
constexpr int lineSpacing = 7;
constexpr int maximumSecondLines = 3;

} // namespace

LibraryEntryRow::LibraryEntryRow(const LibraryRow& row, Actions actions, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("library-row"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    line->setSpacing(partSpacing);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineSpacing);
    QLabel* first = plainLabel(row.first, StudioFont::sized(14, QFont::Medium), this);
    first->setObjectName(QStringLiteral("library-row-first"));
    texts->addWidget(first);
    // A learned hint shows a fixed sentence in place of its second form.
    m_second
        = plainLabel(row.learnedHint ? LibraryPageSentences::learnedHint : row.second, StudioFont::sized(13), this);
    m_second->setObjectName(QStringLiteral("library-row-second"));
    setTextColor(m_second, studioSecondaryText());
    // Caps the label at three lines: with a line spacing of 16 pixels it grows to 48 at most, and
    // longer text is cut off.
    m_second->setMaximumHeight(QFontMetrics(m_second->font()).lineSpacing() * maximumSecondLines);
    texts->addWidget(m_second);
    line->addLayout(texts, 1);

    m_edit = new QPushButton(LibraryPageSentences::edit, this);
    m_edit->setObjectName(QStringLiteral("library-row-edit"));
    m_edit->setEnabled(!actions.locked);
    // The lambda keeps its own copy of the callback, since the parameter is gone once the
    // constructor returns. edit and remove are called unchecked and must be set: an empty
    // std::function throws.
    connect(m_edit, &QPushButton::clicked, this, [edit = actions.edit] { edit(); });
    line->addWidget(m_edit, 0, Qt::AlignTop);

    m_actions = new QToolButton(this);
    m_actions->setObjectName(QStringLiteral("library-row-actions"));
    // The entry's first form is part of the name, so a screen reader can tell the rows' otherwise
    // equal buttons apart.
    m_actions->setAccessibleName(LibraryPageSentences::actionsFor + row.first);
    m_actions->setIcon(Symbols::icon(QStringLiteral("ellipsis"), 16, Qt::white));
    m_actions->setAutoRaise(true);
    m_actions->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow Qt draws on a tool button that has a menu.
    m_actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(m_actions);
    // Without this callback m_moveToTop stays null, so callers of moveToTopAction() must check it.
    if (actions.moveToTop) {
        m_moveToTop = menu->addAction(LibraryPageSentences::moveToTop);
        m_moveToTop->setEnabled(actions.moveToTopEnabled && !actions.locked);
        connect(m_moveToTop, &QAction::triggered, this, [move = actions.moveToTop] { move(); });
    }
    m_delete = menu->addAction(LibraryPageSentences::remove);
    m_delete->setEnabled(!actions.locked);
    connect(m_delete, &QAction::triggered, this, [remove = actions.remove] { remove(); });
    m_actions->setMenu(menu);
    line->addWidget(m_actions, 0, Qt::AlignTop);

    layout->addLayout(line);
    layout->addWidget(new HairlineDivider(this));
}

// Reads the label, so for a learned hint this is the hint sentence and not the stored second form.
QString LibraryEntryRow::secondLine() const
{
    return m_second->text();
}

} // namespace cantomelle
