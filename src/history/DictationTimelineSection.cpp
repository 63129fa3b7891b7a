/*
 * Shows one of three stacked pages: a loading state until the store has loaded, the list of
 * dictations, or a note that a search found nothing. A store change and a new query both lead to
 * refresh(), which returns early when the rows would come out the same. Otherwise it filters the
 * history, hands the entries to the list's model, puts the selection back and picks the page. The
 * filter is static and reads no widget state, so it depends on its two arguments alone.
 */
#include "history/DictationTimelineSection.h"

#include "history/CaptureListView.h"
#include "runtime/CaseInsensitiveSearch.h"
#include "runtime/FetchAhead.h"
#include "store/LibraryStore.h"
#include "ui/LoadingState.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QVBoxLayout>


namespace cantomelle {

namespace {

// What a row shows and the search reads, compared exactly: cheaper than comparing whole
// records as canonically equivalent text, and a record still shared is not compared at all.
bool sameRows(const SharedList<CaptureResult>& shown, const SharedList<CaptureResult>& history)
{
    // The loop indexes both lists with one i, so it relies on equal sizes.
    if (shown.size() != history.size())
        return false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown.address(i) == history.address(i))
            continue;
        const CaptureResult& a = shown[i];
        const CaptureResult& b = history[i];
        // A change in a field not compared here leaves the old rows standing; a field that the
        // rows or the search come to use has to join this test.
        if (!(a.id == b.id && a.createdAt == b.createdAt && a.text == b.text && a.originalText == b.originalText))
            return false;
    }
    return true;
}

// A search reads every dictation, each record and text apart in memory; they are fetched
// ahead of it. The first bytes suffice: most searches find early or stop at the first stretch.
using Walk = SharedList<CaptureResult>::const_iterator;

void fetchRecord(const Walk& at)
{
    fetchBytes(&*at, sizeof(CaptureResult));
}

// Finding the texts' addresses already reads the record, so this stage pays off only after
// fetchRecord has brought that record in.
void fetchTexts(const Walk& at)
{
    fetchBytes(at->text.held(), 128);
    if (at->originalText)
        fetchBytes(at->originalText.storage(), 64);
}

} // namespace

QString DictationTimelineSection::noResultsTitle(const QString& query)
{
    // Only the marker in the template is replaced, so a query that itself contains %1 appears as
    // typed.
    return QStringLiteral("No Results for “%1”").arg(query);
}

SharedList<CaptureResult> DictationTimelineSection::filter(
    const SharedList<CaptureResult>& history, const QString& query)
{
    if (query.isEmpty())
        return history;
    const CaseInsensitiveSearch search(query);
    // Starts as the whole list and loses the entries that do not match, which is why the order
    // stays as it was.
    SharedList<CaptureResult> kept = history;
    // The look-ahead walks `history`, not `kept`, because eraseIf changes `kept` while the walk is
    // under way.
    FetchAhead<Walk> ahead(history.begin(), history.end(), fetchRecord, fetchTexts);
    kept.eraseIf([&](const CaptureResult& capture) {
        // One step for each entry tested, taken before its texts are read, keeps the look-ahead
        // level with the erasing pass.
        ahead.step();
        return !search.isFoundInEither(capture.text, capture.originalText);
    });
    return kept;
}

DictationTimelineSection::DictationTimelineSection(
    LibraryStore& store, std::function<bool(const QString&)> copy, QWidget* parent)
    : QWidget(parent), m_store(store), m_copy(std::move(copy))
{
    m_stack = new QStackedLayout(this);
    m_list = new CaptureListView(CaptureListModel::Rows::recent, this);
    m_list->setObjectName(QStringLiteral("history-list"));
    // With this policy the list's own actions make up its context menu, so the one action below
    // serves both the menu and the shortcut.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copying = new QAction(copyTitle, m_list);
    copying->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the list itself has the focus; Ctrl+C in a text field
    // elsewhere in the window stays with that field.
    copying->setShortcutContext(Qt::WidgetShortcut);
    connect(copying, &QAction::triggered, this, &DictationTimelineSection::copyCurrent);
    m_list->addAction(copying);
    connect(m_list, &CaptureListView::chosen, this, &DictationTimelineSection::chosen);
    m_stack->addWidget(m_list);

    m_noResults = new QWidget(this);
    auto* empty = new QVBoxLayout(m_noResults);
    empty->addStretch();
    auto* symbol = new QLabel(m_noResults);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 36, studioSecondaryText(), devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    empty->addWidget(symbol);
    m_noResultsTitle = plainLabel(QString(), StudioFont::sized(17, QFont::DemiBold), m_noResults);
    m_noResultsTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_noResultsTitle);
    QLabel* hint = plainLabel(checkSpelling, StudioFont::sized(13), m_noResults);
    hint->setAlignment(Qt::AlignCenter);
    setTextColor(hint, studioSecondaryText());
    empty->addWidget(hint);
    empty->addStretch();
    m_stack->addWidget(m_noResults);
    m_loading = new LoadingState(this);
    m_stack->addWidget(m_loading);

    connect(&store, &LibraryStore::changed, this, &DictationTimelineSection::refresh);
    // The first page is chosen directly, without waiting for a signal. The three pages must exist
    // by now, as refresh() switches between them.
    refresh();
}

void DictationTimelineSection::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    // sameRows() looks at the history alone. Without this reset, refresh() would find the history
    // unchanged and keep the rows of the previous query.
    m_filtered = false;
    refresh();
}

void DictationTimelineSection::showSelected(const std::optional<QUuid>& id)
{
    // Remembered as well as shown, because refresh() replaces the entries and then has to select
    // the same dictation again.
    m_selected = id;
    m_list->showSelected(id);
}

bool DictationTimelineSection::showsNoResults() const
{
    return m_stack->currentWidget() == m_noResults;
}

bool DictationTimelineSection::showsLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

void DictationTimelineSection::refresh()
{
    if (!m_store.loaded()) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    const SharedList<CaptureResult>& history = m_store.data().history;
    // The store signals every change of its state; the rows follow only the history's.
    if (m_filtered && sameRows(m_shownFrom, history))
        return;
    m_filtered = true;
    // Holding this list keeps its shared records alive, so an equal address in sameRows() means
    // the same record and not a new one in reused memory.
    m_shownFrom = history;
    m_list->rows().setEntries(filter(history, m_query));
    m_list->showSelected(m_selected);
    // An empty list counts as a failed search only when there is a query. No history and no query
    // shows the empty list; five dictations and a query that matches none show the note.
    const bool none = m_list->rows().rowCount() == 0 && !m_query.isEmpty();
    m_noResultsTitle->setText(noResultsTitle(m_query));
    m_stack->setCurrentWidget(none ? m_noResults : static_cast<QWidget*>(m_list));
}

void DictationTimelineSection::copyCurrent()
{
    // The row counts within the filtered entries, not the store's history: if only the second and
    // fourth dictations match, row 1 is the fourth. Without a current row nothing is copied.
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid() && m_copy)
        m_copy(m_list->rows().entries()[std::size_t(current.row())].text.toString());
}

} // namespace cantomelle
