/*
 * Lists the account's synced items, deleted items and saved privacy requests in pages under three
 * tabs, and opens a sheet to review one. refresh() is the central step: it derives labels,
 * visibility, rows and enabled states from the model together with m_tab, m_page, m_message and
 * m_opening. Clicking a row goes through startOpening to the detached prepare task, which awaits a
 * loader and ends in opened or openingFailed. present() then shows the matching sheet, and
 * reviewClosed runs when it finishes. Async steps hold QPointers and compare the presentation,
 * because the view or model can go away while they wait.
 */
#include "sync/ui/SyncPrivacyView.h"

#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/engine/SyncScope.h"
#include "sync/ui/SyncButtonRow.h"
#include "sync/ui/SyncKeptCopiesView.h"
#include "sync/ui/SyncPreviewLabel.h"
#include "sync/ui/SyncPrivacyLocalReviewView.h"
#include "ui/HairlineDivider.h"
#include "ui/LazyRowStack.h"
#include "ui/LineLimitedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

namespace Listing = SyncPrivacyListing;
using Status = SyncPrivacyReceipt::Status;

constexpr int kButtonHeight = 44;
constexpr int kSpacing = 16;
constexpr int kHome = 32;
constexpr int kRowEstimate = 72;
// A row's buttons that start work carry whether the row itself blocks them.
const char* const kBlocked = "blocked";

// Each kind of review has one fixed failure text. prepare shows it for whatever the loader threw;
// the error's own details are not displayed.
const QString kRecordFailure = QStringLiteral("This item needs a fresh sync or a changed-copy review. Restore also "
                                              "needs sync enabled. No change was requested.");
const QString kConflictFailure = QStringLiteral("The current cloud copy could not be reviewed. Nothing was changed. "
                                                "Try again when you’re connected.");
const QString kLocalFailure = QStringLiteral("This device’s copy could not be reviewed. No local change was "
                                             "requested. Reopen this review to try again.");

QLabel* secondary(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

QPushButton* button(const QString& text, const QString& identifier, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(identifier);
    made->setMinimumHeight(kButtonHeight);
    return made;
}

// A label given the text it already shows would measure itself again.
void setChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// The order here is the order of the buttons in m_tabs. refresh() uses one index for both, so
// buildTabs must add exactly one button per entry, in this order.
constexpr std::array<SyncPrivacyTab, 3> kTabs { SyncPrivacyTab::synced, SyncPrivacyTab::deleted,
    SyncPrivacyTab::requests };

} // namespace

SyncPrivacyView::SyncPrivacyView(SyncModel& model, QWidget* parent)
    : SyncSheet(model, QSize(440, 560), QSize(660, 720), parent)
{
    setObjectName(QStringLiteral("sync.privacy"));
    setWindowTitle(QStringLiteral("Your synced items"));
    column()->addWidget(buildHeader());
    m_kept = button(QStringLiteral("Kept on this device"), QStringLiteral("sync.privacy.kept.open"), this);
    // The kept list needs nothing loaded first, so it goes straight to present() without the
    // opening state.
    connect(m_kept, &QPushButton::clicked, this, [this] {
        SyncPrivacySelection kept;
        kept.keptList = true;
        present(std::move(kept));
    });
    column()->addWidget(m_kept, 0, Qt::AlignLeft);
    column()->addWidget(buildTabs());

    QVBoxLayout* inner = addScrollColumn(kSpacing);
    QWidget* content = inner->parentWidget();
    inner->addWidget(secondary(QStringLiteral("Review the last synced copy. Deleting applies to your account on all "
                                              "devices; paused devices catch up when they sync."),
        StudioFont::subheadline, content));
    m_empty = secondary(QString(), StudioFont::body, content);
    m_empty->setObjectName(QStringLiteral("sync.privacy.empty"));
    m_empty->setContentsMargins(0, 24, 0, 24);
    inner->addWidget(m_empty);
    // Rows are built on request through buildRow, which looks up the index in the current page's
    // copies. The stack therefore depends on rebuildRows having filled those copies.
    m_rows = new LazyRowStack([this](int index, QWidget* parent) { return buildRow(index, parent); }, kRowEstimate,
        content);
    m_rows->setObjectName(QStringLiteral("sync.privacy.rows"));
    inner->addWidget(m_rows);
    m_footnote = secondary(QString(), StudioFont::footnote, content);
    m_footnote->setObjectName(QStringLiteral("sync.privacy.footnote"));
    inner->addWidget(m_footnote);
    inner->addStretch(1);

    m_messageLabel = plainLabel(QString(), StudioFont::sized(StudioFont::body), this);
    m_messageLabel->setObjectName(QStringLiteral("sync.privacy.message"));
    setTextColor(m_messageLabel, errorColor());
    column()->addWidget(m_messageLabel);
    m_loading = secondary(QStringLiteral("Checking saved changes…"), StudioFont::body, this);
    column()->addWidget(m_loading);
    m_openingLabel = secondary(QStringLiteral("Opening review…"), StudioFont::body, this);
    column()->addWidget(m_openingLabel);
    column()->addWidget(buildPager());
    m_retry = button(QStringLiteral("Retry saved requests"), QStringLiteral("sync.privacy.retry"), this);
    // Captures only the model, so a retry that has started does not depend on this sheet staying
    // open.
    connect(m_retry, &QPushButton::clicked, this, [model = QPointer(this->model())] {
        auto retrying = [model] { return retry(model); };
        spawnDetached(std::move(retrying));
    });
    column()->addWidget(m_retry, 0, Qt::AlignLeft);
    m_check = button(QStringLiteral("Check for sync updates"), QStringLiteral("sync.privacy.refresh"), this);
    connect(m_check, &QPushButton::clicked, this, [this] {
        // Takes the presentation at the moment of the click, so that checkForUpdates can stop if
        // the model has since moved to another one.
        auto checking = [model = QPointer(this->model()), presentation = presentation()] {
            return checkForUpdates(model, presentation);
        };
        spawnDetached(std::move(checking));
    });
    column()->addWidget(m_check, 0, Qt::AlignLeft);
    m_failure = plainLabel(QStringLiteral("The check could not finish. Saved requests remain available to retry."),
        StudioFont::sized(StudioFont::footnote), this);
    m_failure->setObjectName(QStringLiteral("sync.privacy.failure"));
    setTextColor(m_failure, errorColor());
    column()->addWidget(m_failure);
    // Comes after all widgets are made, because refresh() dereferences the labels, tabs, pager
    // buttons and row stack without checking them.
    follow();
}

QWidget* SyncPrivacyView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    auto* home = new QLabel(header);
    // Renders the icon at the widget's device pixel ratio, so it stays sharp on scaled displays.
    home->setPixmap(QIcon(QStringLiteral(":/ui/NavHomeBlue.svg")).pixmap(QSize(kHome, kHome), devicePixelRatioF()));
    home->setFixedSize(kHome, kHome);
    home->setAccessibleName(QString());
    line->addWidget(home, 0, Qt::AlignTop);
    line->addWidget(titleLabel(QStringLiteral("Your synced items"), header), 0, Qt::AlignTop);
    line->addStretch(1);
    QPushButton* done = button(QStringLiteral("Done"), QStringLiteral("sync.privacy.done"), header);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    line->addWidget(done, 0, Qt::AlignTop);
    return header;
}

QWidget* SyncPrivacyView::buildTabs()
{
    auto* row = new SyncButtonRow(12, 4, this);
    for (const SyncPrivacyTab tab : kTabs) {
        QPushButton* made
            = button(Listing::tabLabel(tab), QStringLiteral("sync.privacy.tab.") + Listing::tabIdentifier(tab), row);
        made->setCheckable(true);
        // A screen reader toggles a checkable button without clicking it. A tab turned on shows
        // itself; the current one turned off is turned on again.
        connect(made, &QPushButton::toggled, this, [this, tab](bool on) {
            // Also keeps refresh() from looping through setChecked. After a move from synced to
            // deleted, m_tab is already deleted, so the synced button's off signal compares false
            // with false and the deleted button's on signal compares true with true; neither calls
            // setTab. Only a user's change disagrees with m_tab.
            if (on != (tab == m_tab))
                setTab(tab);
        });
        row->addWidget(made);
        m_tabs.push_back(made);
    }
    return row;
}

QWidget* SyncPrivacyView::buildPager()
{
    auto* pager = new QWidget(this);
    pager->setMinimumHeight(kButtonHeight);
    auto* line = new QHBoxLayout(pager);
    line->setContentsMargins(0, 0, 0, 0);
    m_previous = button(QStringLiteral("Previous"), QStringLiteral("sync.privacy.previous"), pager);
    // Stops at the first page here, while the step forward relies on setPage to clamp it against
    // the item count.
    connect(m_previous, &QPushButton::clicked, this, [this] { setPage(std::max(0, m_page - 1)); });
    line->addWidget(m_previous);
    m_range = secondary(QString(), StudioFont::caption, pager);
    m_range->setObjectName(QStringLiteral("sync.privacy.range"));
    line->addWidget(m_range);
    m_next = button(QStringLiteral("Next"), QStringLiteral("sync.privacy.next"), pager);
    connect(m_next, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
    line->addWidget(m_next);
    line->addStretch(1);
    return pager;
}

// Counts the whole tab, not just the page. It reads the same lists as rebuildRows, so the range
// text, the pager and the rows agree. Without a model the count is zero, which shows the empty
// text.
int SyncPrivacyView::itemCount() const
{
    if (!model())
        return 0;
    if (m_tab == SyncPrivacyTab::requests)
        return int(model()->privacyRequests().size());
    return int(Listing::visibleRecords(model()->privacyRecords(), model()->privacyRequests(), m_tab).size());
}

void SyncPrivacyView::setTab(SyncPrivacyTab tab)
{
    // The current tab keeps its page and message. The refresh is still needed, because it checks
    // the button again after a click has turned it off.
    if (tab == m_tab) {
        refresh();
        return;
    }
    // The new tab is stored before refresh() runs, since the toggled handlers compare against it.
    // The page and message belong to the old tab and are dropped.
    m_tab = tab;
    m_page = 0;
    m_message.reset();
    refresh();
}

void SyncPrivacyView::setPage(int page)
{
    m_page = Listing::clampedPage(std::max(0, page), itemCount());
    refresh();
}

void SyncPrivacyView::refresh()
{
    const int count = itemCount();
    // The list may have shrunk since the last refresh, for example after a deletion on the last
    // page. The page is clamped before the range text and the rows use it.
    m_page = Listing::clampedPage(m_page, count);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const bool current = kTabs[i] == m_tab;
        m_tabs[i]->setChecked(current);
        QFont font = m_tabs[i]->font();
        const QFont::Weight weight = current ? QFont::DemiBold : QFont::Normal;
        // Sets the font only when the weight really changes, which avoids a needless new layout on
        // each refresh.
        if (font.weight() != weight) {
            font.setWeight(weight);
            m_tabs[i]->setFont(font);
        }
    }
    setChanged(m_empty, Listing::emptyText(m_tab));
    m_empty->setVisible(count == 0);
    switch (m_tab) {
    case SyncPrivacyTab::synced:
        setChanged(m_footnote, QStringLiteral("Open an item to review its full text before deleting it. Privacy deletion "
                                           "is available even when sync is paused."));
        break;
    case SyncPrivacyTab::deleted:
        setChanged(m_footnote,
            QStringLiteral("Recovery is available for 30 days.") + u' ' + QStringLiteral("The server checks the deadline."));
        break;
    // The previous tab's text can stay, because the footnote is hidden while requests are shown.
    case SyncPrivacyTab::requests:
        break;
    }
    m_footnote->setVisible(m_tab != SyncPrivacyTab::requests);
    setChanged(m_messageLabel, m_message.value_or(QString()));
    m_messageLabel->setVisible(m_message.has_value());
    setChanged(m_range, Listing::rangeText(m_page, count));
    m_retry->setVisible(m_tab == SyncPrivacyTab::requests);
    m_failure->setVisible(model() && model()->failure().has_value());
    m_loading->setVisible(model() && model()->loading());
    m_openingLabel->setVisible(m_opening);
    // Rows are replaced first, because updateEnabled walks the rows that are built at that time.
    rebuildRows();
    updateEnabled();
}

// Sets only enabled states, so startOpening can call it without rebuilding rows. A missing model
// counts as loading, which disables everything except the pager, whose buttons depend only on page
// and count.
void SyncPrivacyView::updateEnabled()
{
    const bool loading = !model() || model()->loading();
    const int count = itemCount();
    m_kept->setEnabled(!m_opening && !loading);
    m_previous->setEnabled(m_page > 0);
    // True when items remain after this page. If a page held 10 of 25 items, page 1 would give 20
    // < 25 and allow another step, while page 2 would give 30 < 25 and stop.
    m_next->setEnabled((m_page + 1) * Listing::pageSize < count);
    m_retry->setEnabled(!loading);
    // A check makes sense only if at least one enabled scope has no unconfirmed pause. With no
    // enabled scopes the loop does not run and the button stays disabled.
    bool checkable = false;
    if (model())
        for (const SyncScope scope : model()->enabledScopes())
            checkable = checkable || !model()->unconfirmedPauses().contains(scope);
    m_check->setEnabled(!loading && checkable);
    for (QWidget* row : m_rows->builtRows())
        for (QPushButton* button : row->findChildren<QPushButton*>())
            button->setEnabled(!m_opening && !loading && !button->property(kBlocked).toBool());
}

// Copies just the current page into m_pageRecords or m_pageRequests and leaves the other empty.
// The key at each position belongs to the copy at the same position, which buildRow relies on.
// m_page must already be clamped.
void SyncPrivacyView::rebuildRows()
{
    m_pageRecords.clear();
    m_pageRequests.clear();
    std::vector<QString> keys;
    if (model()) {
        const std::size_t first = std::size_t(m_page) * Listing::pageSize;
        if (m_tab == SyncPrivacyTab::requests) {
            const std::vector<SyncPrivacyDeletion>& requests = model()->privacyRequests();
            // The upper bound is the smaller of the list's end and the page's end, so a short last
            // page stops early and an empty list adds no rows.
            for (std::size_t i = first; i < std::min(requests.size(), first + Listing::pageSize); ++i) {
                m_pageRequests.push_back(requests[i]);
                keys.push_back(uuidString(requests[i].id));
            }
        } else {
            const std::vector<SyncRecord> records
                = Listing::visibleRecords(model()->privacyRecords(), model()->privacyRequests(), m_tab);
            for (std::size_t i = first; i < std::min(records.size(), first + Listing::pageSize); ++i) {
                m_pageRecords.push_back(records[i]);
                keys.push_back(uuidString(records[i].id));
            }
        }
    }
    // Called after the page copies are complete, since buildRow reads them by index for the rows
    // of this list.
    m_rows->setRows(std::move(keys));
}

QWidget* SyncPrivacyView::buildRow(int index, QWidget* parent)
{
    QWidget* row = m_tab == SyncPrivacyTab::requests ? requestRow(m_pageRequests[std::size_t(index)], parent)
                                                     : recordRow(m_pageRecords[std::size_t(index)], parent);
    // A row can be built long after updateEnabled last ran, so it applies the same rule to its own
    // buttons. Otherwise a row scrolled into view during an opening would be clickable.
    const bool idle = !m_opening && model() && !model()->loading();
    for (QPushButton* button : row->findChildren<QPushButton*>())
        button->setEnabled(idle && !button->property(kBlocked).toBool());
    return row;
}

QWidget* SyncPrivacyView::recordRow(const SyncRecord& record, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* item = new QPushButton(row);
    item->setFlat(true);
    item->setObjectName(QStringLiteral("sync.privacy.item.") + uuidString(record.id));
    auto* label = new QVBoxLayout(item);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(6);
    const SyncValue* value = record.value();
    LineLimitedLabel* preview = rowPreviewLabel(value ? std::optional(*value) : std::nullopt, item);
    // Mouse events pass through the label to the button beneath, so a click on the text opens the
    // item.
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(preview);
    // A waiting restore takes precedence over the deletion date in the caption and also blocks the
    // item button, so a second restore cannot be opened from this row.
    const bool restoring = model()->restoringIDs().contains(record.id);
    QString caption;
    if (restoring)
        caption = QStringLiteral("Restore waiting to sync");
    else if (const auto* deleted = std::get_if<SyncRecord::Deleted>(&record.state))
        caption = QStringLiteral("Deleted ") + ReferenceDate::format(deleted->at, QStringLiteral("yMMMd"));
    if (!caption.isEmpty()) {
        QLabel* shown = plainLabel(caption, StudioFont::sized(StudioFont::caption), item);
        shown->setObjectName(QStringLiteral("sync.privacy.caption"));
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->addWidget(shown);
    }
    // The button has no text of its own, so a screen reader gets the preview and, on a second
    // line, the caption if there is one.
    item->setAccessibleName(preview->text() + (caption.isEmpty() ? QString() : u'\n' + caption));
    // A push button's size hint ignores a layout placed inside it, so the height is set by hand. A
    // hint of 70 gives 70, and a hint of 30 gives the minimum of 44.
    item->setMinimumHeight(std::max(kButtonHeight, label->sizeHint().height()));
    // The handler holds its own copy of the record, since rebuildRows clears the page's copies on
    // each refresh.
    connect(item, &QPushButton::clicked, this, [this, record] { openRecordReview(record); });
    stack->addWidget(item);
    item->setProperty(kBlocked, restoring);
    // Only active records get a download button; a deleted one has just the item button, which
    // leads to a restore review.
    if (std::holds_alternative<SyncRecord::Active>(record.state))
        stack->addWidget(downloadButton(record, row), 0, Qt::AlignLeft);
    stack->addWidget(new HairlineDivider(row));
    return row;
}

QWidget* SyncPrivacyView::requestRow(const SyncPrivacyDeletion& request, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("sync.privacy.request.") + uuidString(request.id));
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    QLabel* heading = plainLabel(
        Listing::kindHeading(request.kind), StudioFont::sized(StudioFont::headline, QFont::DemiBold), row);
    heading->setObjectName(QStringLiteral("sync.privacy.requestKind"));
    stack->addWidget(heading);
    QLabel* status = plainLabel(
        Listing::requestStatusText(request, model()->privacyApplied(), model()->privacyLocalFailures()),
        StudioFont::sized(StudioFont::body), row);
    status->setObjectName(QStringLiteral("sync.privacy.requestStatus"));
    stack->addWidget(status);
    // Shows the first eight characters of the record's ID, enough to tell requests apart without
    // the full string.
    QLabel* item = secondary(QStringLiteral("Item ") + uuidString(request.recordID).left(8), StudioFont::caption, row);
    item->setObjectName(QStringLiteral("sync.privacy.requestItem"));
    stack->addWidget(item);
    // A request without a receipt has no answer to review yet, so it shows its status alone. A
    // conflict leads to the cloud copy, and any other status leads to the copy on this device.
    if (request.receipt) {
        const QString record = uuidString(request.recordID);
        QPushButton* review = nullptr;
        if (request.receipt->status == Status::conflict) {
            review = button(QStringLiteral("Review current cloud copy"),
                QStringLiteral("sync.privacy.reviewConflict.") + record, row);
            connect(review, &QPushButton::clicked, this, [this, request] { openConflictReview(request); });
        } else {
            review = button(QStringLiteral("Review this device’s copy"),
                QStringLiteral("sync.privacy.reviewLocal.") + record, row);
            connect(review, &QPushButton::clicked, this, [this, request] { openLocalReview(request); });
        }
        stack->addWidget(review, 0, Qt::AlignLeft);
    }
    stack->addWidget(new HairlineDivider(row));
    return row;
}

void SyncPrivacyView::openRecordReview(const SyncRecord& record)
{
    // If a request for this record ended in conflict, its review is opened instead of a new
    // deletion or restore. The first match wins, and requests without a receipt are skipped.
    for (const SyncPrivacyDeletion& request : model()->privacyRequests())
        if (request.recordID == record.id && request.receipt && request.receipt->status == Status::conflict) {
            openConflictReview(request);
            return;
        }
    startOpening(kRecordFailure, [record](SyncModel& model) { return recordSelection(model, record); });
}

void SyncPrivacyView::openConflictReview(const SyncPrivacyDeletion& request)
{
    startOpening(kConflictFailure, [request](SyncModel& model) { return conflictSelection(model, request); });
}

void SyncPrivacyView::openLocalReview(const SyncPrivacyDeletion& request)
{
    startOpening(kLocalFailure, [request](SyncModel& model) { return localSelection(model, request); });
}

// Marks an opening as under way, which disables the row buttons and the kept button so that a
// second review cannot be started from them. opened or openingFailed ends that state. failure is
// the text to show if load throws.
void SyncPrivacyView::startOpening(QString failure, SelectionLoad load)
{
    m_opening = true;
    m_message.reset();
    // Changes the two labels directly instead of calling refresh(), so the rows are not rebuilt
    // while a click from one of them is still being handled.
    m_messageLabel->hide();
    m_openingLabel->show();
    updateEnabled();
    // The closure owns the loader and the text, and prepare takes both by value, so they last for
    // the whole wait even if the view is destroyed.
    auto preparing = [view = QPointer(this), model = QPointer(model()), failure = std::move(failure), load = std::move(load)] {
        return prepare(view, model, failure, load);
    };
    spawnDetached(std::move(preparing));
}

QCoro::Task<void> SyncPrivacyView::prepare(
    QPointer<SyncPrivacyView> view, QPointer<SyncModel> model, QString failure, SelectionLoad load)
{
    // The sheet may be gone before the task's first turn.
    if (!view || !model)
        co_return;
    const QUuid presentation = view->presentation();
    std::optional<SyncPrivacySelection> selection;
    // Any exception leaves selection empty, and that is how the code below recognises a failure.
    // Letting it escape would skip openingFailed and leave the buttons disabled.
    try {
        QCoro::Task<SyncPrivacySelection> loading = load(*model);
        selection = co_await std::move(loading);
    } catch (...) {
    }
    // Checked again after the wait, because the sheet may have closed or its presentation changed.
    // The loaded review is then dropped rather than shown over something else.
    if (!view || !view->stillPresents(presentation))
        co_return;
    if (selection)
        view->opened(std::move(*selection));
    else
        view->openingFailed(failure);
}

// An active record can only be deleted and any other can only be restored, so the state decides
// which review is requested. Exactly one field is filled, and SyncPrivacyReviewView words itself
// by that field. The record is taken by value so that it survives the suspension.
QCoro::Task<SyncPrivacySelection> SyncPrivacyView::recordSelection(SyncModel& model, SyncRecord record)
{
    SyncPrivacySelection selection;
    if (std::holds_alternative<SyncRecord::Active>(record.state)) {
        QCoro::Task<SyncDeletionReview> reviewing = model.reviewDeletion(record.id);
        selection.reviews.deletion = co_await std::move(reviewing);
    } else {
        QCoro::Task<SyncRestoreReview> reviewing = model.reviewRestore(record.id);
        selection.reviews.restore = co_await std::move(reviewing);
    }
    co_return selection;
}

// Fills only the conflict field, so present() falls through to SyncPrivacyReviewView, where the
// observation inside decides between a deletion, a confirmed deletion and a status check.
QCoro::Task<SyncPrivacySelection> SyncPrivacyView::conflictSelection(SyncModel& model, SyncPrivacyDeletion request)
{
    SyncPrivacySelection selection;
    QCoro::Task<SyncPrivacyConflictReview> reviewing = model.privacyConflictReview(std::move(request));
    selection.reviews.conflict = co_await std::move(reviewing);
    co_return selection;
}

// Fills local rather than reviews, which makes present() choose the sheet for this device's copy.
QCoro::Task<SyncPrivacySelection> SyncPrivacyView::localSelection(SyncModel& model, SyncPrivacyDeletion request)
{
    SyncPrivacySelection selection;
    QCoro::Task<SyncPrivacyLocalReview> reviewing = model.reviewPrivacyLocal(std::move(request));
    selection.local = co_await std::move(reviewing);
    co_return selection;
}

void SyncPrivacyView::opened(SyncPrivacySelection selection)
{
    // Cleared before refresh(), which hides the opening label and enables the buttons again
    // according to this flag.
    m_opening = false;
    present(std::move(selection));
    refresh();
}

void SyncPrivacyView::openingFailed(const QString& text)
{
    // Stored before refresh(), which copies it into the message label. The text stays until
    // another opening starts or the tab changes.
    m_message = text;
    m_opening = false;
    refresh();
}

// Picks the sheet from the first field set, in the order kept list, download, local copy; a
// selection with none of these goes to the privacy review. The model must exist here, since each
// sheet built in this method takes it by reference.
void SyncPrivacyView::present(SyncPrivacySelection selection)
{
    QDialog* sheet = nullptr;
    if (selection.keptList)
        sheet = new SyncKeptCopiesView(*model(), this);
    else if (selection.download)
        sheet = downloadSheet(std::move(*selection.download));
    else if (selection.local)
        sheet = new SyncPrivacyLocalReviewView(
            *model(), SyncLocalCopyInputs { std::move(selection.local), std::nullopt }, this);
    else
        sheet = new SyncPrivacyReviewView(*model(), std::move(selection.reviews), this);
    m_review = sheet;
    // open() returns at once without waiting for the user, so the follow-up work hangs on the
    // finished signal, connected before the sheet is shown.
    connect(sheet, &QDialog::finished, this, &SyncPrivacyView::reviewClosed);
    sheet->open();
}

// Runs however the sheet was closed, whether accepted or cancelled. If saved requests exist, the
// view moves to their tab so the user sees their status; otherwise it stays on the current tab.
void SyncPrivacyView::reviewClosed()
{
    m_review = nullptr;
    if (model() && !model()->privacyRequests().empty())
        setTab(SyncPrivacyTab::requests);
}

QCoro::Task<void> SyncPrivacyView::retry(QPointer<SyncModel> model)
{
    // The task can get its first turn after the model is gone, so the pointer is tested before
    // use.
    if (!model)
        co_return;
    QCoro::Task<void> retrying = model->retryPrivacyRequests();
    co_await std::move(retrying);
}

QCoro::Task<void> SyncPrivacyView::checkForUpdates(QPointer<SyncModel> model, QUuid presentation)
{
    // Scopes are synced one after another, each awaited before the next begins.
    for (const SyncScope scope : { SyncScope::library, SyncScope::history, SyncScope::preferences }) {
        // Repeated for every scope, because the model may be destroyed or switch presentation
        // during the previous wait. The remaining scopes are then left alone.
        if (!model || model->presentationID() != presentation)
            co_return;
        // Read afresh on each turn, so a scope switched off while an earlier one was syncing is
        // skipped.
        if (!model->enabledScopes().contains(scope))
            continue;
        QCoro::Task<void> passing = model->syncScopeNow(scope);
        co_await std::move(passing);
    }
}

} // namespace cantomelle
