/*
 * Shows imported dictations as a searchable, paged list beside a detail pane. User actions and
 * source changes write to m_state, and render then draws the widgets from it. When the revision,
 * the busy flag, the retry count or the query changes, reload checks the kept selection and
 * fetches pages through loadNextPage. Each reload stamps the state with a new generation, and
 * results that come back to a different generation are dropped. Every await can outlive the view,
 * so the coroutines hold it by QPointer and test it before going on.
 */
#include "history/ArchiveHistoryView.h"

#include "history/CaptureListView.h"
#include "history/ImportedDictationDetail.h"
#include "history/ImportedHistorySource.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// A hidden widget normally gives up its room in the layout. Retaining it keeps the footer below
// the list from jumping up whenever the list is hidden during a reload.
QWidget* keepingSpace(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    return widget;
}

} // namespace

ArchiveHistoryView::ArchiveHistoryView(ImportedHistorySource& source, TranscriptServices services,
    TranscriptView view, int searchRequest, QWidget* parent)
    : QWidget(parent), m_source(source), m_services(std::move(services)), m_view(view), m_searchRequest(searchRequest)
{
    setObjectName(QStringLiteral("archive-history"));
    // Wraps the given copy function, which is captured before the member is overwritten. A missing
    // function counts as a failed copy. Both hooks must be set before the detail pane is built
    // from m_services further down, so that it receives the wrapped ones.
    m_services.copyText = [this, copy = m_services.copyText](const QString& text) {
        const bool copied = copy && copy(text);
        if (!copied) {
            m_state.failure = copyFailed;
            render();
        }
        return copied;
    };
    m_services.removed = [this] { clearSelection(); };

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("imported-history-column"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    m_search = new QLineEdit(m_column);
    m_search->setObjectName(QStringLiteral("imported-history-search"));
    m_search->setPlaceholderText(searchPlaceholder);
    m_search->setAccessibleName(searchPlaceholder);
    m_search->setClearButtonEnabled(false);
    // textEdited reports only the user's typing, not setText, so the text written back by setQuery
    // doesn't call it again.
    connect(m_search, &QLineEdit::textEdited, this, &ArchiveHistoryView::setQuery);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    m_failure = plainLabel(QString(), StudioFont::sized(StudioFont::callout), m_column);
    m_failure->setObjectName(QStringLiteral("imported-history-failure"));
    m_failure->setContentsMargins(12, 0, 12, 0);
    setTextColor(m_failure, QColor(255, 69, 58));
    column->addWidget(m_failure);
    m_retry = new QPushButton(retryTitle, m_column);
    m_retry->setObjectName(QStringLiteral("imported-history-retry"));
    connect(m_retry, &QPushButton::clicked, this, &ArchiveHistoryView::retryLoad);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);

    m_list = new CaptureListView(CaptureListModel::Rows::imported, m_column);
    m_list->setObjectName(QStringLiteral("imported-history-list"));
    keepingSpace(m_list);
    connect(m_list, &CaptureListView::chosen, this, [this](const QUuid& id) { selectRow(id); });
    column->addWidget(m_list, 1);

    m_progress = new QProgressBar(m_column);
    m_progress->setObjectName(QStringLiteral("imported-history-progress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumSize(120, 4);
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_loadMore = new QPushButton(loadMoreTitle, m_column);
    m_loadMore->setObjectName(QStringLiteral("imported-history-load-more"));
    connect(m_loadMore, &QPushButton::clicked, this, &ArchiveHistoryView::loadMore);
    column->addWidget(m_loadMore, 0, Qt::AlignHCenter);
    m_empty = plainLabel(QString(), StudioFont::sized(13), m_column);
    m_empty->setObjectName(QStringLiteral("imported-history-empty"));
    m_empty->setAlignment(Qt::AlignHCenter);
    setTextColor(m_empty, studioSecondaryText());
    column->addWidget(m_empty);
    column->addSpacing(8);
    row->addWidget(m_column);

    m_divider = new HairlineDivider(this, Qt::Vertical);
    row->addWidget(m_divider);
    m_detail = new ImportedDictationDetail(*this, m_services, this);
    row->addWidget(m_detail, 1);

    // Renders even when no reload starts, because the source's error state affects what is visible
    // but is not part of the key.
    connect(&source, &ImportedHistorySource::changed, this, [this] {
        reloadWhenKeyChanged();
        render();
    });
    reloadWhenKeyChanged();
    render();
}

// True while the selection is unchecked or the source can't be relied on; render then hides and
// disables the list.
bool ArchiveHistoryView::contentHidden() const
{
    return m_state.validatingSelection || m_source.libraryBusy() || m_source.hasHistoryError();
}

void ArchiveHistoryView::setView(TranscriptView view)
{
    m_view = view;
    render();
}

void ArchiveHistoryView::setSearchRequest(int request)
{
    // Only a change of number counts: 3 after 3 does nothing, 4 after 3 moves the focus. The
    // number given to the constructor is taken as already handled.
    if (std::exchange(m_searchRequest, request) == request)
        return;
    // Waits for the event loop to come round, so the focus moves after the current event has been
    // dealt with.
    QTimer::singleShot(0, m_search, [search = QPointer(m_search)] {
        if (search)
            search->setFocus(Qt::ShortcutFocusReason);
    });
}

void ArchiveHistoryView::setQuery(const QString& query)
{
    if (m_state.query == query)
        return;
    m_state.query = query;
    // Writing the text moves the cursor to the end, so it is skipped when the field already holds
    // the query, as it does after typing.
    if (m_search->text() != query)
        m_search->setText(query);
    reloadWhenKeyChanged();
    render();
}

void ArchiveHistoryView::loadMore()
{
    // Set before the attempt so the request isn't lost. If a reload is checking the selection,
    // loadNextPage declines and the reload fetches the page itself. The flag is cleared only once
    // a page has been added.
    m_state.pendingPage = true;
    spawnDetached([self = QPointer(this)] { return loadMoreTask(self); });
}

QCoro::Task<void> ArchiveHistoryView::loadMoreTask(QPointer<ArchiveHistoryView> self)
{
    const bool added = co_await loadNextPage(self, std::nullopt, CancelToken());
    if (added && self)
        self->m_state.pendingPage = false;
}

void ArchiveHistoryView::retryLoad()
{
    // The count is part of the reload key, so raising it forces a reload although the query and
    // the revision are the same. It also differs from loadedRetry, so the rows are fetched again
    // rather than kept.
    ++m_state.retry;
    reloadWhenKeyChanged();
    render();
}

void ArchiveHistoryView::select(const CaptureResult& entry)
{
    m_state.selected = entry.id;
    m_state.selectedRecord = entry;
    // A narrow view shows the list or the detail, not both. The view doesn't change m_view itself;
    // it asks through the signal and waits for setView.
    if (narrow())
        Q_EMIT historyVisibleRequested(false);
    render();
}

void ArchiveHistoryView::selectRow(const std::optional<QUuid>& id)
{
    if (!id)
        return;
    // The row may have left m_state.rows since it was clicked; the click is then ignored.
    const auto found = std::find_if(
        m_state.rows.begin(), m_state.rows.end(), [&](const CaptureResult& row) { return row.id == *id; });
    if (found != m_state.rows.end())
        select(*found);
}

bool ArchiveHistoryView::copyDictation(const QString& text)
{
    return m_services.copyText(text);
}

void ArchiveHistoryView::clearSelection()
{
    m_state.selected.reset();
    m_state.selectedRecord.reset();
    render();
}

ArchiveHistoryView::ReloadKey ArchiveHistoryView::key() const
{
    // The busy flag belongs here because reload gives up while the library is busy. When it
    // becomes free the key differs again and a new reload starts.
    return { m_source.historyRevision(), m_source.libraryBusy(), m_state.retry, m_state.query };
}

void ArchiveHistoryView::reloadWhenKeyChanged()
{
    const ReloadKey now = key();
    if (m_key == now)
        return;
    // Stored before the task starts, so a further call with the same key returns early.
    m_key = now;
    m_reload = spawn([self = QPointer(this)](CancelToken token) { return reload(self, token); });
}

// Tells whether a result may still be applied after an await: no newer reload has begun, nothing
// was cancelled, and the library is idle at the same revision.
bool ArchiveHistoryView::current(const QUuid& token, const CancelToken& cancel, qint64 revision) const
{
    return token == m_state.generation && !cancel.isCancelled() && !m_source.libraryBusy()
        && m_source.historyRevision() == revision;
}

QCoro::Task<void> ArchiveHistoryView::reload(QPointer<ArchiveHistoryView> self, CancelToken token)
{
    if (!self || token.isCancelled())
        co_return;
    State& s = self->m_state;
    const QUuid generation = QUuid::createUuid();
    s.generation = generation;
    const qint64 revision = self->m_source.historyRevision();
    const QString q = s.query;
    // Compares with the last load that ran to its end. For example, a library that turns busy and
    // then free at the same revision leaves all three values equal, so the rows can stay.
    const bool unchanged = s.loadedRevision == revision && s.loadedQuery == q && s.loadedRetry == s.retry;
    // The selection is carried over only within the same query; a new search starts without one.
    const std::optional<QUuid> keepID = s.loadedQuery == q ? s.selected : std::nullopt;
    const bool searchChanged = s.loadedQuery != q;
    if (searchChanged)
        s.pendingPage = false;
    s.validatingSelection = true;
    // A page load from an older generation returns without clearing this flag. Left set, it would
    // make loadNextPage decline the pages this reload needs.
    s.loading = false;
    self->render();
    // validatingSelection stays true here, so the list remains hidden and the progress bar runs
    // until the library is free.
    if (self->m_source.libraryBusy())
        co_return;
    s.failure.reset();
    self->render();

    bool failed = self->m_source.hasHistoryError();
    std::optional<CaptureResult> verified;
    try {
        // Waits for a pause in typing. Each changed query starts its own reload, and one cancelled
        // during the sleep never reaches the source.
        if (searchChanged)
            co_await clock().sleepFor(searchDebounce, token);
        if (!self || token.isCancelled())
            co_return;
        // Read again because the source may have run into an error during the sleep.
        failed = self->m_source.hasHistoryError();
        if (!failed && keepID)
            verified = co_await self->m_source.capture(*keepID, token);
    } catch (const Cancelled&) {
        // A cancelled reload ends quietly and shows no failure.
        co_return;
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self)
        co_return;
    // The state is reached through self again only after the null test, since the earlier
    // reference dangles if the view was destroyed during an await.
    State& state = self->m_state;
    if (failed) {
        // Only the newest reload may report a failure. An outdated one would otherwise put its
        // message over the state of its successor.
        if (generation == state.generation && !token.isCancelled()) {
            state.failure = verifyFailed;
            self->render();
        }
        co_return;
    }
    if (!self->current(generation, token, revision) || state.query != q)
        co_return;

    // Keeps the rows and refreshes just the selected record. A kept selection that the source no
    // longer returns fails this test, and the list is then loaded anew.
    if (unchanged && (!keepID || verified)) {
        state.selectedRecord = verified;
        state.selected = verified ? std::optional(verified->id) : std::nullopt;
        if (state.pendingPage) {
            // Passing the generation gets the page past the check that turns away user requests
            // while validatingSelection is set.
            if (!co_await loadNextPage(self, generation, token) || !self)
                co_return;
            self->m_state.pendingPage = false;
        }
        if (self->current(generation, token, revision))
            self->m_state.validatingSelection = false;
        self->render();
        co_return;
    }

    // The next page's offset is the number of rows, so they must be emptied first for the load to
    // begin at 0.
    state.rows.clear();
    state.selectedRecord = verified;
    state.selected = verified ? std::optional(verified->id) : std::nullopt;
    state.hasMore = false;
    self->render();
    if (!co_await loadNextPage(self, generation, token) || !self)
        co_return;
    if (!self->current(generation, token, revision) || self->m_state.query != q)
        co_return;
    // Adds the page the user asked for while this reload was running. Its offset follows the first
    // page, so the order of the rows is kept.
    if (self->m_state.pendingPage) {
        if (!co_await loadNextPage(self, generation, token) || !self)
            co_return;
        self->m_state.pendingPage = false;
    }
    if (!self->current(generation, token, revision))
        co_return;
    State& done = self->m_state;
    // Recorded only after the pages are in; these are the values the next reload compares with.
    done.loadedQuery = q;
    done.loadedRevision = revision;
    done.loadedRetry = done.retry;
    done.validatingSelection = false;
    self->render();
}

// Returns true only when a page was applied, even an empty one. The token is the generation of the
// calling reload, or empty when the user asked for more.
QCoro::Task<bool> ArchiveHistoryView::loadNextPage(
    QPointer<ArchiveHistoryView> self, std::optional<QUuid> token, CancelToken cancel)
{
    if (!self || self->m_state.loading || self->m_source.libraryBusy())
        co_return false;
    // While a reload checks the selection it will add a pending page itself; a page asked
    // for now would land after rows the reload is about to empty.
    if (!token && self->m_state.validatingSelection)
        co_return false;
    // The generation, query, revision and offset are noted before the await and compared after it.
    // If one has changed, the page belongs to another list and is dropped.
    const QUuid t = token.value_or(self->m_state.generation);
    const QString q = self->m_state.query;
    const qint64 revision = self->m_source.historyRevision();
    const qint64 offset = qint64(self->m_state.rows.size());
    self->m_state.loading = true;
    self->render();
    std::vector<CaptureResult> page;
    try {
        page = co_await self->m_source.page(q, offset, cancel);
    } catch (const std::exception&) {
        // An outdated load leaves the flag and the message alone, as they may already belong to a
        // newer one.
        if (self && t == self->m_state.generation && !cancel.isCancelled()) {
            self->m_state.failure = loadFailed;
            self->m_state.loading = false;
            self->render();
        }
        co_return false;
    }
    if (!self || cancel.isCancelled() || t != self->m_state.generation || self->m_state.query != q
        || self->m_source.historyRevision() != revision || self->m_source.libraryBusy()
        || qint64(self->m_state.rows.size()) != offset)
        co_return false;
    State& state = self->m_state;
    // A full page means there may be more, a shorter one is the last. If the total is exactly two
    // full pages, a third request brings an empty page and sets this to false.
    state.hasMore = qint64(page.size()) == ImportedHistorySource::pageRows;
    std::move(page.begin(), page.end(), std::back_inserter(state.rows));
    // Selects the first row when nothing is selected, so the detail pane has something to show. A
    // selection the reload has verified stays.
    if (!state.selectedRecord) {
        state.selectedRecord = state.rows.empty() ? std::nullopt : std::optional(state.rows.front());
        state.selected = state.rows.empty() ? std::nullopt : std::optional(state.rows.front().id);
    }
    state.failure.reset();
    state.loading = false;
    self->render();
    co_return true;
}

void ArchiveHistoryView::syncRows()
{
    // Rows are only ever emptied or extended by a page: a longer list with the same start
    // appends, anything else is shown afresh.
    const SharedList<CaptureResult>& shown = m_list->rows().entries();
    const std::vector<CaptureResult>& rows = m_state.rows;
    // The size tests come first: they ensure both lists have a front and that the index is in
    // range. With A, B shown and A, B, C, D loaded, B matches rows[1], so the list is extended.
    const bool extends = !shown.empty() && shown.size() < rows.size() && shown.front().id == rows.front().id
        && shown.back().id == rows[shown.size() - 1].id;
    // Hands over only the tail. With 100 rows shown and 150 loaded, rows 100 to 149 are appended.
    if (extends)
        m_list->rows().append(std::vector<CaptureResult>(rows.begin() + std::ptrdiff_t(shown.size()), rows.end()));
    else if (shown.size() != rows.size() || (!rows.empty() && shown.front().id != rows.front().id))
        m_list->rows().setEntries(rows);
}

// Draws everything from m_state, m_view and the source and starts no load, so it can be called
// after any change, also halfway through a reload.
void ArchiveHistoryView::render()
{
    const State& s = m_state;
    const bool hidden = contentHidden();
    const bool showList = m_view.historyVisible;
    m_column->setVisible(showList);
    // setFixedWidth pins both the minimum and the maximum, so the narrow layout has to release
    // both for the column to fill the view.
    if (narrow()) {
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_column->setFixedWidth(columnWidth);
    }
    m_divider->setVisible(showList && !narrow());
    m_detail->setVisible(!showList || !narrow());

    m_failure->setText(s.failure.value_or(QString()));
    m_failure->setVisible(s.failure.has_value());
    m_retry->setVisible(s.failure.has_value());

    syncRows();
    m_list->showSelected(s.selected);
    m_list->setVisible(!hidden);
    m_list->setEnabled(!hidden);

    // The footer shows either the progress bar or the button, never both, so a page can't be
    // requested from here while one is loading.
    const bool busyFooter = s.loading || s.validatingSelection;
    m_progress->setVisible(busyFooter);
    m_loadMore->setVisible(!busyFooter && s.hasMore);
    // Claims there is nothing only once loading has ended without a failure and no further page is
    // expected.
    const bool empty = !busyFooter && !s.hasMore && s.rows.empty() && !s.failure;
    m_empty->setText(s.query.isEmpty() ? noImported : noMatches);
    m_empty->setVisible(empty);

    m_detail->render(m_view);
}

} // namespace cantomelle
