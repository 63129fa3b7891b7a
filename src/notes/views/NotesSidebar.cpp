#include "notes/views/NotesSidebar.h"

#include "notes/NoteGroups.h"
#include "notes/NotesFilter.h"
#include "notes/views/NoteInProgressRow.h"
#include "notes/views/NoteRowDelegate.h"
#include "notes/views/NotesListModel.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"
#include "ui/HairlineDivider.h"
#include "ui/LoadingState.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

NotesSidebar::NotesSidebar(LibraryStore& store, Actions actions, QWidget* parent)
    : QWidget(parent), m_store(store), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("notes.sidebar"));
    setAccessibleName(QStringLiteral("All notes"));
    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new HairlineDivider(this));

    m_recorder = new NoteInProgressRow(this);
    connect(m_recorder, &QAbstractButton::clicked, this, [this] { m_actions.showCapture(); });
    column->addWidget(m_recorder);

    m_model = new NotesListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("notes.list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new NoteRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(false);
    m_list->setResizeMode(QListView::Adjust);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (const std::optional<QUuid> id = m_model->idAt(index.row()))
            m_actions.openNote(*id);
    });
    column->addWidget(m_list, 1);
    column->addWidget(buildEmptyState(), 1);
    column->addWidget(buildScratchpadSection());

    connect(m_search, &QLineEdit::textChanged, this, &NotesSidebar::refresh);
    refresh();
}

NotesSidebar::~NotesSidebar() = default;

void NotesSidebar::offerAsk(std::function<void()> toggle)
{
    m_ask->show();
    connect(m_ask, &QToolButton::clicked, this, [toggle = std::move(toggle)] { toggle(); });
}

void NotesSidebar::setAskPanel(QWidget* panel)
{
    if (m_askPanel)
        m_askPanel->deleteLater();
    m_askPanel = panel;
    m_ask->setChecked(panel != nullptr);
    if (panel)
        m_column->insertWidget(2, panel);
}

QWidget* NotesSidebar::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* glass = new QLabel(header);
    glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 14, studioSecondaryText(), devicePixelRatioF()));
    row->addWidget(glass);
    m_search = new QLineEdit(header);
    m_search->setObjectName(QStringLiteral("notes.search"));
    m_search->setPlaceholderText(QStringLiteral("Search notes"));
    m_search->setAccessibleName(QStringLiteral("Search notes"));
    m_search->setFrame(false);
    row->addWidget(m_search, 1);
    auto* newNote = new QToolButton(header);
    newNote->setObjectName(QStringLiteral("notes.new"));
    newNote->setToolTip(QStringLiteral("New note"));
    newNote->setAccessibleName(QStringLiteral("New note"));
    newNote->setAutoRaise(true);
    newNote->setIcon(Symbols::icon(QStringLiteral("square.and.pencil"), 16, studioAccent()));
    newNote->setMinimumSize(32, 32);
    connect(newNote, &QToolButton::clicked, this, [this] { m_actions.newNote(); });
    m_ask = new QToolButton(header);
    m_ask->setObjectName(QStringLiteral("notes.ask.toggle"));
    m_ask->setToolTip(QStringLiteral("Ask your notes"));
    m_ask->setAccessibleName(QStringLiteral("Ask your notes"));
    m_ask->setAutoRaise(true);
    m_ask->setCheckable(true);
    m_ask->setIcon(Symbols::icon(QStringLiteral("sparkles"), 16, studioAccent()));
    m_ask->setMinimumSize(32, 32);
    m_ask->hide();
    row->addWidget(m_ask);
    row->addWidget(newNote);
    // Made after New note but shown before it: Tab follows what is shown.
    QWidget::setTabOrder(m_ask, newNote);
    return header;
}

QWidget* NotesSidebar::buildEmptyState()
{
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("notes.empty"));
    auto* column = new QVBoxLayout(m_empty);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(8);
    auto* symbol = new QLabel(m_empty);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("note.text"), 28, studioSecondaryText(), devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignHCenter);
    column->addWidget(symbol);
    m_emptyTitle = plainLabel(QString(), StudioFont::sized(StudioFont::title3, QFont::DemiBold), m_empty);
    m_emptyTitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_emptyTitle);
    m_emptyDescription = plainLabel(QString(), StudioFont::sized(StudioFont::callout), m_empty);
    m_emptyDescription->setAlignment(Qt::AlignHCenter);
    setTextColor(m_emptyDescription, studioSecondaryText());
    column->addWidget(m_emptyDescription);
    column->addStretch(1);
    return m_empty;
}

QWidget* NotesSidebar::buildScratchpadSection()
{
    m_scratchpad = new QWidget(this);
    auto* column = new QVBoxLayout(m_scratchpad);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    QLabel* heading = plainLabel(QStringLiteral("Earlier scratchpad"), StudioFont::sized(StudioFont::caption, QFont::DemiBold), m_scratchpad);
    setTextColor(heading, studioSecondaryText());
    column->addWidget(heading);
    auto* row = new QPushButton(m_scratchpad);
    row->setObjectName(QStringLiteral("notes.scratchpad"));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(QStringLiteral("Scratchpad"));
    auto* texts = new QVBoxLayout(row);
    texts->setContentsMargins(0, 8, 0, 8);
    texts->setSpacing(6);
    texts->addWidget(plainLabel(QStringLiteral("Scratchpad"), StudioFont::sized(StudioFont::headline, QFont::DemiBold), row));
    m_scratchpadText = plainLabel(QString(), StudioFont::sized(StudioFont::callout), row);
    setTextColor(m_scratchpadText, studioSecondaryText());
    m_scratchpadText->setMaximumHeight(2 * QFontMetrics(m_scratchpadText->font()).lineSpacing());
    texts->addWidget(m_scratchpadText);
    row->setMinimumHeight(texts->sizeHint().height());
    connect(row, &QPushButton::clicked, this, [this] { m_actions.openScratchpad(); });
    column->addWidget(row);
    return m_scratchpad;
}

void NotesSidebar::setCapture(const std::optional<NotesCapture>& capture)
{
    m_recorder->setCapture(capture);
}

void NotesSidebar::setHighlight(std::optional<QUuid> openNote, bool captureShown)
{
    m_model->setSelected(openNote);
    m_recorder->setSelected(captureShown);
}

void NotesSidebar::refresh()
{
    const LibraryData& library = m_store.data();
    const QString query = m_search->text();
    const std::vector<const SavedNote*> shown = filteredNotes(library.notes, query, m_index);
    m_model->setGroups(NoteGroups::groups(shown, clock().date()));
    const bool empty = shown.empty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    if (!m_store.loaded()) {
        m_emptyTitle->setText(LoadingState::title);
        m_emptyDescription->clear();
    } else {
        m_emptyTitle->setText(
            query.isEmpty() ? QStringLiteral("Your notes, together") : QStringLiteral("No matching notes"));
        m_emptyDescription->setText(query.isEmpty()
                ? QStringLiteral("Record or type a note, then save it here. Notes stay on this computer.")
                : QStringLiteral("Try another word or phrase."));
    }
    const QString& scratchpad = library.scratchpad;
    const bool scratchpadShown
        = !scratchpad.isEmpty() && (query.isEmpty() || m_index.textMatches(scratchpad, m_index.fold(query)));
    m_scratchpad->setVisible(scratchpadShown);
    if (scratchpadShown)
        m_scratchpadText->setText(scratchpad);
}

} // namespace cantomelle
