/*
 * Shows the dictation history as a list, as a reader with an optional side column, or as the
 * imported archive, with loading and empty pages for the remaining cases. The window's state holds
 * the query, the selection and the view switches, and the handlers here write to it instead of
 * changing widgets directly. A change of that state or of the store leads to refresh(), which
 * derives the mode and updates the header and the matching page. The archive view and the
 * transcript are created when first needed; the other pages are built once.
 */
#include "app/workspace/HistoryPage.h"

#include "app/workspace/HistorySearchCapsule.h"
#include "app/workspace/WorkspaceServices.h"
#include "app/workspace/WorkspaceWindow.h"
#include "history/ArchiveHistoryView.h"
#include "history/DailyReadout.h"
#include "history/DictationTimelineSection.h"
#include "history/ImportedHistorySource.h"
#include "history/WorkspaceTranscript.h"
#include "platform/Clipboard.h"
#include "store/LibraryStore.h"
#include "ui/HairlineDivider.h"
#include "ui/LoadingState.h"
#include "ui/PlainLabel.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QPushButton* plainButton(const QString& title, const QString& symbol, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setIcon(Symbols::icon(symbol, 13, color));
    setTextColor(button, color);
    return button;
}

// Equal stretches above and below keep the three centred lines in the middle of the page.
QWidget* emptyState(QWidget* parent)
{
    auto* empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("history-empty"));
    auto* layout = new QVBoxLayout(empty);
    layout->addStretch();
    auto* symbol = new QLabel(empty);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("waveform"), 40, studioSecondaryText(), parent->devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    QLabel* title = plainLabel(HistoryPage::emptyTitle, StudioFont::sized(19, QFont::DemiBold), empty);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* description = plainLabel(HistoryPage::emptyDescription, StudioFont::sized(13), empty);
    description->setAlignment(Qt::AlignCenter);
    setTextColor(description, studioSecondaryText());
    layout->addWidget(description);
    layout->addStretch();
    return empty;
}

} // namespace

QString HistoryPage::importedTitle(qint64 count)
{
    // The locale groups the digits: 1234 becomes "Imported (1,234)" in US English.
    return QStringLiteral("Imported (%1)").arg(QLocale().toString(count));
}

// The header and the body are built before the signals are connected and before the first
// refresh(), because refresh() uses widgets from both without checking for null.
HistoryPage::HistoryPage(WorkspaceWindow& window, std::function<void(HapticPattern)> haptic, QWidget* parent)
    : QWidget(parent), m_window(window), m_haptic(std::move(haptic)),
      m_source(new StoreImportedHistory(window.services().store, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(28, 14, 28, 14);
    header->setSpacing(16);
    buildHeader(header);
    layout->addLayout(header);
    layout->addWidget(new HairlineDivider(this));
    m_body = new QStackedLayout;
    buildBody(m_body);
    layout->addLayout(m_body, 1);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &HistoryPage::search);
    // Ctrl+Alt+S folds the sidebar; the history column takes Ctrl+Shift+S.
    auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    connect(history, &QShortcut::activated, this, [this] {
        // The list, loading and empty pages have no history column, so the shortcut does nothing
        // there.
        if (mode() == Mode::reading || mode() == Mode::imported)
            toggleHistory();
    });

    // Two sources feed refresh(): the window for what the user is looking at, the store for the
    // entries themselves.
    connect(&window, &WorkspaceWindow::stateChanged, this, &HistoryPage::refresh);
    connect(&window.services().store, &LibraryStore::changed, this, &HistoryPage::refresh);
    refresh();
}

HistoryPage::~HistoryPage() = default;

void HistoryPage::buildHeader(QHBoxLayout* header)
{
    m_headerSearch = new HistorySearchCapsule(searchPlaceholder, studioFieldBackground(), this);
    m_headerSearch->setObjectName(QStringLiteral("history-search"));
    // The query is kept in the window's state, not in the capsule. The column's capsule writes to
    // the same place, and refreshing copies it back to both, so a search carries over from the
    // list to the reader.
    connect(m_headerSearch, &HistorySearchCapsule::queryEdited, this, [this](const QString& q) { m_window.setQuery(q); });
    header->addWidget(m_headerSearch);

    m_back = plainButton(backTitle, QStringLiteral("chevron.left"), studioAccent(), this);
    m_back->setObjectName(QStringLiteral("dictation-back"));
    connect(m_back, &QPushButton::clicked, this, &HistoryPage::back);
    header->addWidget(m_back);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("history-toggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setFocusPolicy(Qt::StrongFocus);
    connect(m_toggle, &QToolButton::clicked, this, &HistoryPage::toggleHistory);
    header->addWidget(m_toggle);
    m_searchButton = new QToolButton(this);
    m_searchButton->setObjectName(QStringLiteral("history-search-button"));
    m_searchButton->setAutoRaise(true);
    m_searchButton->setIcon(Symbols::icon(QStringLiteral("magnifyingglass"), 13, studioSecondaryText()));
    m_searchButton->setToolTip(searchHelp);
    m_searchButton->setAccessibleName(searchLabel);
    connect(m_searchButton, &QToolButton::clicked, this, &HistoryPage::searchHistory);
    header->addWidget(m_searchButton);

    // The zero is a placeholder; refreshHeader() puts in the store's real count.
    m_sources = new SegmentedPicker({ recentTitle, importedTitle(0) }, this);
    m_sources->setObjectName(QStringLiteral("history-source"));
    m_sources->setAccessibleName(QStringLiteral("History source"));
    // Relies on the picker having its two segments as child buttons in label order; at() asserts
    // in debug builds if one is missing.
    const QList<QPushButton*> segments = m_sources->findChildren<QPushButton*>();
    segments.at(0)->setObjectName(QStringLiteral("history-source-recent"));
    segments.at(1)->setObjectName(QStringLiteral("history-source-imported"));
    // Index 1 is the imported segment, the same number that refreshHeader() passes to select().
    m_sources->onPick = [this](int index) { m_window.setShowArchive(index == 1); };
    header->addWidget(m_sources);
    header->addStretch();

    m_latest = plainButton(latestTitle, QStringLiteral("arrow.up.to.line"), studioAccent(), this);
    m_latest->setObjectName(QStringLiteral("history-latest"));
    m_latest->setToolTip(latestHelp);
    m_latest->setAccessibleName(latestTitle);
    connect(m_latest, &QPushButton::clicked, this, [this] {
        const SharedList<CaptureResult>& history = m_window.services().store.data().history;
        // The button may be clicked after the last entry was removed, and front() needs a
        // non-empty list. The first entry counts as the latest.
        if (!history.empty())
            chooseHistoryEntry(history.front().id);
    });
    header->addWidget(m_latest);
    m_readout = new DailyReadout(m_window.services().store, this);
    header->addWidget(m_readout);
}

void HistoryPage::buildBody(QStackedLayout* body)
{
    LibraryStore& store = m_window.services().store;
    const auto copy = [this](const QString& text) { return copyHistoryText(text); };

    // Stays empty until refresh() first enters the imported mode and puts the archive view in it.
    m_archiveHost = new QWidget(this);
    m_archiveHost->setLayout(new QVBoxLayout);
    m_archiveHost->layout()->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_archiveHost);

    m_loading = new LoadingState(this);
    body->addWidget(m_loading);
    m_empty = emptyState(this);
    body->addWidget(m_empty);

    m_timeline = new DictationTimelineSection(store, copy, this);
    m_timeline->setObjectName(QStringLiteral("history-timeline"));
    m_timeline->setContentsMargins(20, 8, 20, 8);
    // Picking an entry here opens the reader, whereas the column's list, already inside the
    // reader, only changes the selection.
    connect(m_timeline, &DictationTimelineSection::chosen, this, &HistoryPage::openHistoryEntry);
    body->addWidget(m_timeline);

    m_reader = new QWidget(this);
    auto* reader = new QHBoxLayout(m_reader);
    reader->setContentsMargins(0, 0, 0, 0);
    reader->setSpacing(0);
    m_column = new QWidget(m_reader);
    m_column->setObjectName(QStringLiteral("history-column"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(8);
    m_columnSearch = new HistorySearchCapsule(columnSearchPlaceholder, QColor(17, 17, 19), m_column);
    m_columnSearch->setObjectName(QStringLiteral("history-column-search"));
    m_columnSearch->setFixedHeight(36);
    connect(m_columnSearch, &HistorySearchCapsule::queryEdited, this, [this](const QString& q) { m_window.setQuery(q); });
    column->addWidget(m_columnSearch);
    m_columnList = new DictationTimelineSection(store, copy, m_column);
    connect(m_columnList, &DictationTimelineSection::chosen, this, &HistoryPage::chooseHistoryEntry);
    column->addWidget(m_columnList, 1);
    reader->addWidget(m_column);
    m_columnDivider = new HairlineDivider(m_reader, Qt::Vertical);
    reader->addWidget(m_columnDivider);
    // Holds the transcript of the selected entry, which refreshReader() creates, updates or
    // removes.
    m_detailHost = new QWidget(m_reader);
    m_detailHost->setLayout(new QVBoxLayout);
    m_detailHost->layout()->setContentsMargins(0, 0, 0, 0);
    reader->addWidget(m_detailHost, 1);
    body->addWidget(m_reader);
}

// The order of the tests matters. The archive comes first, so it shows even while the store is
// loading; loading precedes empty, so a library not yet read is not presented as having no
// dictations. An empty history also wins over the reading flag, so removing the last entry while
// reading leads to the empty page.
HistoryPage::Mode HistoryPage::mode() const
{
    const WorkspaceState& state = m_window.state();
    if (state.showArchive)
        return Mode::imported;
    const LibraryStore& store = m_window.services().store;
    if (!store.loaded())
        return Mode::loading;
    if (store.data().history.empty())
        return Mode::empty;
    return state.reading ? Mode::reading : Mode::list;
}

void HistoryPage::openHistoryEntry(const QUuid& id)
{
    // Selected before the reader opens, so a refresh set off by setReading() already finds the
    // entry.
    m_window.setSelected(id);
    m_window.setReading(true);
}

// Clears the clipboard before setting the text and passes on whether setting it succeeded, so the
// views that receive this function can tell the user.
bool HistoryPage::copyHistoryText(const QString& text)
{
    Clipboard& clipboard = m_window.services().clipboard;
    clipboard.clearContents();
    return clipboard.setText(text);
}

// Closes the column and the original text as well, so the next entry opens in the plain reader.
// The query and the selection are kept.
void HistoryPage::back()
{
    m_window.setReading(false);
    m_window.setHistoryVisible(false);
    m_window.setOriginalVisible(false);
}

void HistoryPage::toggleHistory()
{
    // Worked out once, because the setter below changes the state it is read from.
    const bool visible = !m_window.state().historyVisible;
    m_window.setHistoryVisible(visible);
    // Below this width the column and the original text are not shown together, so opening the
    // column closes the original. Closing the column does not bring the original back.
    if (visible && m_window.state().viewportWidth < originalWidthFrom)
        m_window.setOriginalVisible(false);
}

// Opens the column rather than toggling it, so pressing search again leaves it open. It serves
// both the reader and the archive: the request reaches the archive view through the state's
// searchRequest, and the delayed focus call takes effect only in the reader.
void HistoryPage::searchHistory()
{
    m_window.setHistoryVisible(true);
    if (m_window.state().viewportWidth < originalWidthFrom)
        m_window.setOriginalVisible(false);
    m_window.requestArchiveSearch();
    // After the column has been laid out.
    QTimer::singleShot(0, this, &HistoryPage::focusColumnSearch);
}

void HistoryPage::chooseHistoryEntry(const QUuid& id)
{
    m_window.setSelected(id);
    // In a narrow window the column stands in the place of the transcript, so it has to close
    // before the chosen entry can be seen. In a wide one both fit and it stays open.
    if (m_window.state().viewportWidth < columnWidthFrom)
        m_window.setHistoryVisible(false);
}

void HistoryPage::search()
{
    // The same condition under which refreshHeader() shows the header's search field; otherwise
    // that field is hidden and the search goes to the column or the archive.
    if (!m_window.state().reading && !m_window.state().showArchive)
        m_headerSearch->field().setFocus(Qt::ShortcutFocusReason);
    else
        searchHistory();
}

void HistoryPage::focusColumnSearch()
{
    // Checked when the timer fires, as the mode may have changed since the search was asked for.
    if (mode() == Mode::reading)
        m_columnSearch->field().setFocus(Qt::ShortcutFocusReason);
}

// Brings the whole page in line with the window's state and the store. It can be called at any
// time after construction and repeatedly, since existing views are updated in place instead of
// being rebuilt.
void HistoryPage::refresh()
{
    const Mode shown = mode();
    const WorkspaceState& state = m_window.state();
    refreshHeader();
    // The member is set to null before the deletion runs, so nothing triggered by it can reach the
    // dying view through m_archive. Coming back to the archive later starts with a new view.
    if (shown != Mode::imported && m_archive) {
        // The imported page's state lasts while it is shown.
        delete std::exchange(m_archive, nullptr);
    }
    const TranscriptView view { state.viewportWidth, state.historyVisible, state.originalVisible };
    switch (shown) {
    case Mode::imported:
        // Built only on entering the mode; later refreshes pass on the new view and search request
        // and so keep what the archive view holds. The constructor gets the request too, so one
        // made before the view existed is not lost.
        if (!m_archive) {
            WorkspaceServices& shared = m_window.services();
            m_archive = new ArchiveHistoryView(*m_source,
                { shared.store, shared.recorder, [this](const QString& text) { return copyHistoryText(text); }, {},
                    m_haptic },
                view, state.searchRequest, m_archiveHost);
            // The archive view does not switch these panels by itself: it asks the window, whose
            // changed state comes back through refresh() and setView().
            connect(m_archive, &ArchiveHistoryView::historyVisibleRequested, &m_window, &WorkspaceWindow::setHistoryVisible);
            connect(m_archive, &ArchiveHistoryView::originalVisibleRequested, &m_window,
                &WorkspaceWindow::setOriginalVisible);
            m_archiveHost->layout()->addWidget(m_archive);
        } else {
            m_archive->setView(view);
            m_archive->setSearchRequest(state.searchRequest);
        }
        m_body->setCurrentWidget(m_archiveHost);
        break;
    case Mode::loading:
        m_body->setCurrentWidget(m_loading);
        break;
    case Mode::empty:
        m_body->setCurrentWidget(m_empty);
        break;
    case Mode::list:
        // Query and selection are set before the page is brought forward, so it does not appear
        // with old contents.
        m_timeline->setQuery(state.query);
        m_timeline->showSelected(state.selected);
        m_body->setCurrentWidget(m_timeline);
        break;
    case Mode::reading:
        // Only this mode touches the transcript. It survives a visit to another mode and is reused
        // if the same entry is still selected on return.
        refreshReader();
        m_body->setCurrentWidget(m_reader);
        break;
    }
}

void HistoryPage::refreshHeader()
{
    const WorkspaceState& state = m_window.state();
    const bool wide = state.viewportWidth >= readoutWidth;
    // The header has two faces: the search field for the list, or the history and search buttons
    // for the reader and the archive.
    const bool controls = state.reading || state.showArchive;
    m_headerSearch->setVisible(!controls);
    m_headerSearch->setFixedWidth(wide ? 260 : 180);
    m_headerSearch->setQuery(state.query);
    // The reading flag can remain set while the archive is shown, and Back belongs to the reader
    // alone, so both are tested.
    m_back->setVisible(state.reading && !state.showArchive);
    m_toggle->setVisible(controls);
    m_searchButton->setVisible(controls);
    const QColor toggleColor = state.historyVisible ? studioAccent() : studioSecondaryText();
    m_toggle->setText(state.historyVisible ? closeHistoryTitle : historyTitle);
    m_toggle->setIcon(Symbols::icon(QStringLiteral("clock.arrow.circlepath"), 13, toggleColor));
    setTextColor(m_toggle, toggleColor);

    m_sources->setFixedWidth(wide ? 260 : 220);
    m_sources->select(state.showArchive ? 1 : 0);
    m_sources->setLabels({ recentTitle, importedTitle(m_window.services().store.importedCount()) });

    const SharedList<CaptureResult>& history = m_window.services().store.data().history;
    // Offered in the reader whenever the newest entry is not the selected one. Having no selection
    // also counts as different, so the button then leads to the newest entry.
    const bool latest = state.reading && !state.showArchive && !history.empty() && history.front().id != state.selected;
    m_latest->setVisible(latest);
    // Below the readout's width the header is full: Latest keeps its symbol and says its name
    // to the pointer and to a screen reader only.
    m_latest->setText(wide ? latestTitle : QString());
    // The readout and Latest share one place. In a wide window an older entry gives Latest and the
    // newest gives the readout; in a narrow window the readout is absent either way.
    m_readout->setVisible(!latest && wide);
}

// Arranges the column and the transcript for the current width, then makes the transcript match
// the selected entry. A wide window shows them side by side; a narrow one shows one at a time.
void HistoryPage::refreshReader()
{
    const WorkspaceState& state = m_window.state();
    const bool wide = state.viewportWidth >= columnWidthFrom;
    m_column->setVisible(state.historyVisible);
    if (wide) {
        m_column->setFixedWidth(listColumnWidth);
    } else {
        // A fixed width sets both the minimum and the maximum, so both must be released for the
        // column to fill a window that has become narrow.
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // With only one pane on show there is nothing to divide.
    m_columnDivider->setVisible(state.historyVisible && wide);
    m_columnSearch->setQuery(state.query);
    m_columnList->setQuery(state.query);
    m_columnList->showSelected(state.selected);

    // Hidden in just one case: a narrow window with the column open. For any other combination the
    // transcript has its room.
    const bool detailShown = !state.historyVisible || wide;
    m_detailHost->setVisible(detailShown);
    const SharedList<CaptureResult>& history = m_window.services().store.data().history;
    // The selection is tested before it is dereferenced, so having none matches no row and ends in
    // the branch for a missing entry.
    const auto entry = std::find_if(history.begin(), history.end(),
        [&](const CaptureResult& row) { return state.selected && row.id == *state.selected; });
    const TranscriptView view { state.viewportWidth, state.historyVisible, state.originalVisible };
    // Nothing is selected, or the selected entry is no longer in the history. The old transcript
    // is removed, so that text which is gone from the library does not stay on screen.
    if (entry == history.end()) {
        delete std::exchange(m_transcript, nullptr);
        return;
    }
    // The same entry is updated in place, which spares the widget's own state when an unrelated
    // change of the store or a resize causes the refresh.
    if (m_transcript && m_transcript->row().id == entry->id) {
        m_transcript->setRow(*entry);
        m_transcript->setView(view);
        return;
    }
    // Another entry gets a new widget. Deleting null is harmless for the first one, and a deleted
    // widget leaves its host's layout by itself, so the host holds one transcript at a time.
    delete m_transcript;
    WorkspaceServices& shared = m_window.services();
    m_transcript = new WorkspaceTranscript(*entry,
        { shared.store, shared.recorder, [this](const QString& text) { return copyHistoryText(text); }, {}, m_haptic },
        view, m_detailHost);
    // As with the archive view, the wish goes to the window and returns as a new view on the next
    // refresh.
    connect(m_transcript, &WorkspaceTranscript::originalVisibleRequested, &m_window, &WorkspaceWindow::setOriginalVisible);
    m_detailHost->layout()->addWidget(m_transcript);
}

} // namespace cantomelle
