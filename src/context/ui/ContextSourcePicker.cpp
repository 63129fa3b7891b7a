/*
 * Lets the person tick dictations from the recent or the imported history and hands the chosen
 * records to the accept callback. Handlers change the members and then call render(), which sets
 * the widgets from them. Recent history is filtered in memory by m_recent; imported history is
 * read page by page in coroutines. m_busy marks a read in progress, and m_requestID tells the
 * latest page read from outdated ones. confirm() reads the ticked records by id, calls the
 * callback and closes the dialog.
 */
#include "context/ui/ContextSourcePicker.h"

#include "context/ContextHistoryProviding.h"
#include "context/PersonalContextModel.h"
#include "context/ui/ContextSheet.h"
#include "context/ui/PlainScrollArea.h"
#include "context/ui/ContextSourceRow.h"
#include "runtime/Clock.h"
#include "runtime/JsonCoding.h"
#include "ui/HairlineDivider.h"
#include "ui/LazyRowStack.h"
#include "ui/PlainLabel.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr int headerPadding = 20;
constexpr int estimatedRowHeight = 64;

// Records with the same creation time keep the order they arrived in.
void sortNewestFirst(std::vector<CaptureResult>& records)
{
    std::stable_sort(records.begin(), records.end(),
        [](const CaptureResult& a, const CaptureResult& b) { return a.createdAt > b.createdAt; });
}

} // namespace

ContextSourcePicker::ContextSourcePicker(
    ContextHistoryProviding& history, std::set<QUuid> selected, Accept accept, QWidget* parent)
    : QDialog(parent), m_history(history), m_accept(std::move(accept)), m_selected(std::move(selected))
{
    setObjectName(QStringLiteral("context.sourcePicker"));
    setWindowTitle(QStringLiteral("Choose sources"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(500, 520);
    resize(620, 680);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new HairlineDivider(content));
    column->addWidget(buildList(), 1);
    m_progress = new QProgressBar(content);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    // The bar gets a box of its own so that render() can hide the margins together with it.
    auto* progressBox = new QWidget(content);
    auto* progressRow = new QHBoxLayout(progressBox);
    progressRow->setContentsMargins(12, 12, 12, 12);
    progressRow->addWidget(m_progress);
    m_progress->setParent(progressBox);
    column->addWidget(progressBox);
    m_progress->setObjectName(QStringLiteral("context.sourceProgress"));

    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &ContextSourcePicker::reject);
    m_use = new QPushButton(QStringLiteral("Use selected sources"));
    m_use->setObjectName(QStringLiteral("context.useSources"));
    connect(m_use, &QPushButton::clicked, this, &ContextSourcePicker::confirmSelection);
    auto* sheet = new ContextSheet(QStringLiteral("Choose sources"), m_cancel, m_use, content, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(sheet);

    // The widgets have to exist by now, since render() touches them. No imported page is read yet:
    // showEvent() starts loading the first time the dialog appears.
    m_recent.setHistory(m_history.recentHistory());
    m_history.observeHistory(this, [this] { historyChanged(); });
    render();
}

ContextSourcePicker::~ContextSourcePicker() = default;

QWidget* ContextSourcePicker::buildHeader()
{
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(headerPadding, headerPadding, headerPadding, headerPadding);
    column->setSpacing(12);
    column->addWidget(plainLabel(QStringLiteral("Choose the source, not the whole history."),
        StudioFont::sized(StudioFont::title3, QFont::DemiBold), header));
    QLabel* explanation = plainLabel(QStringLiteral("Select up to 100 dictations that support one statement. Quotes, "
                                                    "other people\u2019s messages and hypothetical text are not facts "
                                                    "about you."),
        StudioFont::sized(StudioFont::callout), header);
    setTextColor(explanation, studioSecondaryText());
    column->addWidget(explanation);

    m_historyChoice = new SegmentedPicker({ QStringLiteral("Recent"), QStringLiteral("Imported") }, header);
    m_historyChoice->setObjectName(QStringLiteral("context.sourceHistory"));
    m_historyChoice->setAccessibleName(QStringLiteral("History"));
    m_historyChoice->onPick = [this](int index) { setImported(index == 1); };
    column->addWidget(m_historyChoice, 0, Qt::AlignLeft);

    m_search = new QLineEdit(header);
    m_search->setObjectName(QStringLiteral("context.sourceSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search source history"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &ContextSourcePicker::setQuery);
    column->addWidget(m_search);

    auto* countRow = new QHBoxLayout;
    m_count = plainLabel(QString(), StudioFont::sized(StudioFont::caption), header);
    m_count->setObjectName(QStringLiteral("context.sourceCount"));
    countRow->addWidget(m_count, 0, Qt::AlignVCenter);
    countRow->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("Clear selection"), header);
    m_clear->setObjectName(QStringLiteral("context.clearSources"));
    connect(m_clear, &QPushButton::clicked, this, &ContextSourcePicker::clearSelection);
    countRow->addWidget(m_clear, 0, Qt::AlignVCenter);
    column->addLayout(countRow);

    m_messageText = plainLabel(QString(), StudioFont::sized(StudioFont::callout), header);
    m_messageText->setObjectName(QStringLiteral("context.sourceError"));
    column->addWidget(m_messageText);
    return header;
}

QWidget* ContextSourcePicker::buildList()
{
    QScrollArea* scroll = plainScrollArea();
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(headerPadding, 0, headerPadding, 0);
    column->setSpacing(0);
    const LazyRowStack::RowFactory factory = [this](int index, QWidget* parent) -> QWidget* {
        // The index refers to m_rows, which renderRows() fills in the same order as the keys it
        // gives the stack.
        const CaptureResult& record = m_rows[std::size_t(index)];
        const bool chosen = m_selected.contains(record.id);
        auto* row = new ContextSourceRow(record, chosen, parent);
        // At the limit the unticked rows are disabled, while ticked ones stay enabled so that one
        // can be given up for another.
        row->setEnabled(!m_busy && (chosen || m_selected.size() < maxSelected));
        // Queued: the toggle rebuilds the rows, this one among them.
        connect(row, &QAbstractButton::clicked, this, [this, id = record.id] { toggleSource(id); }, Qt::QueuedConnection);
        return row;
    };
    m_stack = new LazyRowStack(factory, estimatedRowHeight, list);
    m_stack->setObjectName(QStringLiteral("context.sourceRows"));
    column->addWidget(m_stack);
    m_more = new QPushButton(QStringLiteral("Load more sources"), list);
    m_more->setObjectName(QStringLiteral("context.loadMoreSources"));
    connect(m_more, &QPushButton::clicked, this, &ContextSourcePicker::loadMore);
    column->addWidget(m_more, 0, Qt::AlignLeft);
    m_nothing = plainLabel(QStringLiteral("No matching dictations. Try another search or switch history."),
        StudioFont::sized(StudioFont::body), list);
    m_nothing->setObjectName(QStringLiteral("context.noSources"));
    setTextColor(m_nothing, studioSecondaryText());
    column->addWidget(m_nothing);
    column->addStretch(1);
    scroll->setWidget(list);
    // The sheet's own black or white shows through.
    list->setAutoFillBackground(false);
    return scroll;
}

bool ContextSourcePicker::offersMore()
{
    // Imported history is known only as far as it was read, so the size of the last page decides.
    // Recent history is in memory and can be asked directly.
    if (m_imported)
        return m_hasMore;
    return m_recent.hasMoreThan(m_recentLimit);
}

void ContextSourcePicker::setImported(bool imported)
{
    // Refused while confirming: restartLoading() would clear m_busy while the chosen records are
    // still being read.
    if (imported == m_imported || m_confirming)
        return;
    m_imported = imported;
    restartLoading();
}

void ContextSourcePicker::setQuery(const QString& query)
{
    if (query == m_query || m_confirming)
        return;
    m_query = query;
    restartLoading();
}

void ContextSourcePicker::toggleSource(const QUuid& id)
{
    // Unticking works at the limit too; a new id is then ignored.
    if (m_selected.contains(id))
        m_selected.erase(id);
    else if (m_selected.size() < maxSelected)
        m_selected.insert(id);
    render();
}

void ContextSourcePicker::clearSelection()
{
    if (m_busy)
        return;
    m_selected.clear();
    render();
}

void ContextSourcePicker::restartLoading()
{
    // A fresh id makes a page read still in flight outdated: when it returns, loadImportedPage()
    // finds the mismatch, drops the page and leaves m_busy alone. That is why m_busy can be
    // cleared here. m_selected is not touched, so ticks survive a new search or a switch of
    // history.
    m_requestID = QUuid::createUuid();
    m_busy = false;
    m_archived.clear();
    m_offset = 0;
    m_recentLimit = pageGrowth;
    m_hasMore = false;
    m_message.reset();
    m_recent.setQuery(m_query);
    if (m_imported) {
        auto run = [picker = QPointer(this)](CancelToken token) { return waitThenLoad(picker, std::move(token)); };
        m_restart = spawn(std::move(run));
    } else {
        // Recent history needs no read, so a waiting imported load is cancelled and the filter's
        // result shows at once.
        m_restart.cancel();
    }
    render();
}

void ContextSourcePicker::historyChanged()
{
    // One read of the history for a burst of changes.
    if (m_historyStale)
        return;
    m_historyStale = true;
    // Queued, so further changes in the same burst find the flag set and return.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before reading, so a change reported from here on queues another read.
            m_historyStale = false;
            m_recent.setHistory(m_history.recentHistory());
            render();
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> ContextSourcePicker::waitThenLoad(QPointer<ContextSourcePicker> picker, CancelToken token)
{
    try {
        // Waits first, so a task cancelled within typingPause never reads from the history and
        // leaves no message.
        QCoro::Task<void> pause = clock().sleepFor(typingPause, token);
        co_await pause;
    } catch (const Cancelled&) {
        co_return;
    }
    // The picker may have been deleted during the wait.
    if (token.isCancelled() || !picker)
        co_return;
    QCoro::Task<void> loading = loadImportedPage(picker, picker->m_history, token);
    co_await loading;
}

// Reads one page and adds it only if what it was asked for still holds afterwards. `history` comes
// as a reference of its own, so the read does not go through the picker, which may be deleted
// while it runs; the history has to outlive the read.
QCoro::Task<void> ContextSourcePicker::loadImportedPage(
    QPointer<ContextSourcePicker> picker, ContextHistoryProviding& history, CancelToken token)
{
    if (!picker || picker->m_busy)
        co_return;
    const QUuid request = QUuid::createUuid();
    picker->m_requestID = request;
    picker->m_busy = true;
    // Kept in the coroutine, as the picker's own values may move on during the read, and compared
    // with them afterwards.
    const QString query = picker->m_query;
    const qint64 offset = picker->m_offset;
    picker->render();
    std::vector<CaptureResult> page;
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        QCoro::Task<std::vector<CaptureResult>> reading = history.importedHistoryPage(query, offset, token);
        page = co_await reading;
        // A cancellation that came too late to stop the read still discards its page.
        token.throwIfCancelled();
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!picker)
        co_return;
    // If a search for "a" is in flight and the query becomes "ab", restartLoading() has replaced
    // the id, so the page for "a" is not added and its failure is not shown.
    const bool current = picker->m_requestID == request;
    if (!cancelled && !failure && current && picker->m_query == query && picker->m_imported
        && picker->m_offset == offset) {
        // A full page suggests there is more, a short one is the end. When the history ends
        // exactly on a page boundary, one further load returns nothing and clears the flag.
        picker->m_hasMore = page.size() == pageGrowth;
        std::move(page.begin(), page.end(), std::back_inserter(picker->m_archived));
        // Moves on only after a page was added, so after a failed or cancelled read the offset
        // still points at the same page.
        picker->m_offset = offset + qint64(pageGrowth);
    }
    if (failure && current)
        picker->m_message = PersonalContextModel::errorText(failure);
    // An outdated read leaves the flag alone, since it may now belong to a newer one.
    if (current)
        picker->m_busy = false;
    picker->render();
}

void ContextSourcePicker::loadMore()
{
    if (m_busy)
        return;
    if (!m_imported) {
        // The recent records are in memory already, so a higher limit is enough to show more.
        m_recentLimit += pageGrowth;
        render();
        return;
    }
    // Its own task: closing the sheet does not cancel it.
    auto load = [picker = QPointer(this), &history = m_history] {
        return loadImportedPage(picker, history, CancelToken());
    };
    // The request id still applies: a new search makes this read outdated.
    spawnDetached(std::move(load));
}

void ContextSourcePicker::confirmSelection()
{
    if (m_busy || m_selected.empty())
        return;
    m_busy = true;
    // m_busy is also set during a page read, when searching stays possible. m_confirming marks the
    // stage in which the search field and the history choice are locked too.
    m_confirming = true;
    render();
    // The ids are copied, so the read works on the selection as it was at the click.
    auto run = [picker = QPointer(this), &history = m_history, ids = m_selected] { return confirm(picker, history, ids); };
    spawnDetached(std::move(run));
}

QCoro::Task<void> ContextSourcePicker::confirm(
    QPointer<ContextSourcePicker> picker, ContextHistoryProviding& history, std::set<QUuid> ids)
{
    std::vector<CaptureResult> records;
    std::exception_ptr failure;
    try {
        // Read by id rather than taken from m_rows, which holds just the rows of the current
        // history and search, while ticks may come from others.
        QCoro::Task<std::vector<CaptureResult>> reading = history.sourceRecords(std::move(ids), CancelToken());
        records = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!picker)
        co_return;
    // After a failure the dialog stays open and unlocked with its ticks, so the person can try
    // again.
    if (failure) {
        picker->m_message = PersonalContextModel::errorText(failure);
        picker->m_busy = false;
        picker->m_confirming = false;
        picker->render();
        co_return;
    }
    // The ids went out in the set's order, which says nothing about time, so the records are
    // sorted before they are handed over.
    sortNewestFirst(records);
    picker->m_accept(std::move(records));
    // Cleared before accept(), because closeEvent() turns a close away while m_busy is set.
    picker->m_busy = false;
    picker->m_confirming = false;
    picker->accept();
}

void ContextSourcePicker::reject()
{
    // The Cancel button leads here as well; a request during a read is ignored and the dialog
    // stays.
    if (!m_busy)
        QDialog::reject();
}

void ContextSourcePicker::closeEvent(QCloseEvent* event)
{
    // Covers closes that do not start in reject(), such as the window's own close button.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ContextSourcePicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later shows keep the list, the query and the ticks as they were.
    if (m_started)
        return;
    m_started = true;
    restartLoading();
}

void ContextSourcePicker::render()
{
    m_historyChoice->select(m_imported ? 1 : 0);
    // Left alone when equal, as setText() would move the cursor to the end while the person types.
    // Signals are blocked so the change does not come back through setQuery().
    if (m_search->text() != m_query) {
        const QSignalBlocker quiet(m_search);
        m_search->setText(m_query);
    }
    m_historyChoice->setEnabled(!m_confirming);
    m_search->setEnabled(!m_confirming);
    m_count->setText(QStringLiteral("%1 selected").arg(m_selected.size()));
    m_clear->setEnabled(!m_busy);
    m_messageText->setVisible(m_message.has_value());
    m_messageText->setText(m_message.value_or(QString()));
    // Runs before the lines below, since m_nothing depends on the m_rows it fills.
    renderRows();
    m_more->setVisible(offersMore());
    m_more->setEnabled(!m_busy);
    m_nothing->setVisible(m_rows.empty() && !m_busy);
    m_progress->parentWidget()->setVisible(m_busy);
    m_cancel->setEnabled(!m_busy);
    m_use->setEnabled(!m_selected.empty() && !m_busy);
}

void ContextSourcePicker::renderRows()
{
    if (m_imported) {
        m_rows = m_archived;
    } else {
        m_rows.clear();
        // The filter hands out pointers to records; m_rows takes copies, so it does not depend on
        // them when the filter gets a new history or query.
        for (const CaptureResult* record : m_recent.matches(m_recentLimit))
            m_rows.push_back(*record);
    }
    std::vector<QString> keys;
    keys.reserve(m_rows.size());
    for (const CaptureResult& record : m_rows)
        keys.push_back(uuidString(record.id));
    // Comes after m_rows is complete, because the factory reads m_rows by index when the stack
    // asks it for a row.
    m_stack->setRows(std::move(keys));
}

} // namespace cantomelle
