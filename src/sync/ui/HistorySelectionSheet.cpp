/*
 * Runs the choice of history captures to sync: a page is loaded or handed in, showPage turns it
 * into rows, toggling rows fills the selection, and a confirmed selection goes to the model. The
 * widgets around the list are built once, and only the rows are replaced per page. Handlers change
 * the state fields first and then call refresh, which derives the enabled and visible widgets from
 * them. Loads and includes are coroutines that hold the sheet weakly and check it again after
 * waiting; while one runs, m_working keeps the content disabled.
 */
#include "sync/ui/HistorySelectionSheet.h"

#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncButtonRow.h"
#include "sync/ui/SyncChoiceRow.h"
#include "ui/ConfirmationBox.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kSpacing = 16;
constexpr int kRowsSpacing = 20;
constexpr int kRowSpacing = 8;
constexpr int kActionSpacing = 12;

const QString kLoadFailed = QStringLiteral("History could not be loaded. Close this review and try again.");
const QString kRefreshFailed = QStringLiteral("The list could not refresh. Close it and try again.");
const QString kNotConfirmed
    = QStringLiteral("The selection was not confirmed. Close this review and reopen it to check current history.");

} // namespace

// The shared base of both public constructors. m_archive is set before build runs, because the
// window title and the explanation depend on it.
HistorySelectionSheet::HistorySelectionSheet(SyncModel& model, bool archive, QWidget* parent)
    : SyncSheet(model, minimum, ideal, parent), m_archive(archive)
{
    build();
}

// Differs from the private constructor only in the order of the last two parameters, so swapping
// them at a call picks the other one and no page gets loaded.
HistorySelectionSheet::HistorySelectionSheet(SyncModel& model, QWidget* parent, bool archive)
    : HistorySelectionSheet(model, archive, parent)
{
    load(0);
    refresh();
}

// The delegated call only reads the source, so the review is still whole when the body moves it
// into the page.
HistorySelectionSheet::HistorySelectionSheet(SyncModel& model, HistorySelectionReview review, QWidget* parent)
    : HistorySelectionSheet(model, review.source == HistorySelectionReview::Source::archive, parent)
{
    showPage(std::move(review));
}

QString HistorySelectionSheet::submitTitle(qsizetype chosen)
{
    return QStringLiteral("Sync selected (%1)…").arg(chosen);
}

QString HistorySelectionSheet::confirmationTitle(qsizetype chosen)
{
    // A single item gets its own wording; 3 gives "Sync 3 selected dictations?".
    if (chosen == 1)
        return QStringLiteral("Sync this selected dictation?");
    return QStringLiteral("Sync %1 selected dictations?").arg(chosen);
}

// Everything is placed under m_content, so that a single setEnabled in refresh locks or frees the
// whole sheet. The list stays empty here; showPage fills it.
void HistorySelectionSheet::build()
{
    setWindowTitle(m_archive ? QStringLiteral("Choose imported history") : QStringLiteral("Choose recent history"));
    m_content = new QWidget(this);
    column()->addWidget(m_content);
    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kSpacing);

    m_title = plainLabel(windowTitle(), StudioFont::sized(StudioFont::title2, QFont::DemiBold), m_content);
    m_title->setAccessibleName(windowTitle());
    stack->addWidget(m_title);
    m_explanation = secondaryLabel(m_archive
            ? QStringLiteral("Only the imports you select will be added to sync, including their original text. They "
                             "stay in Imported on this device. Unselected imports stay local.")
            : QStringLiteral("Only the dictations you select will be added to sync, including their original text. "
                             "Imported archives stay local."),
        StudioFont::sized(StudioFont::body), m_content);
    stack->addWidget(m_explanation);

    auto* scroll = new QScrollArea(m_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* rows = new QWidget(scroll);
    m_list = new QVBoxLayout(rows);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(kRowsSpacing);
    m_list->setAlignment(Qt::AlignTop);
    scroll->setWidget(rows);
    stack->addWidget(scroll, 1);

    m_messageLine = plainLabel(QString(), StudioFont::sized(StudioFont::body), m_content);
    setTextColor(m_messageLine, errorColor());
    stack->addWidget(m_messageLine);

    m_paging = new QWidget(m_content);
    auto* paging = new QVBoxLayout(m_paging);
    paging->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("Previous"), m_paging);
    m_next = new QPushButton(QStringLiteral("Next"), m_paging);
    buttons->addWidget(m_previous, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    buttons->addWidget(m_next, 0, Qt::AlignVCenter);
    paging->addLayout(buttons);
    m_pagingCaption = secondaryLabel(QStringLiteral("Clear this selection or sync it before changing pages."),
        StudioFont::sized(StudioFont::caption), m_paging);
    paging->addWidget(m_pagingCaption);
    stack->addWidget(m_paging);

    auto* close = new QPushButton(QStringLiteral("Close"), m_content);
    close->setMinimumHeight(buttonHeight);
    m_submit = new PrimaryButton(submitTitle(0), false, m_content);
    m_submit->setObjectName(QStringLiteral("sync.history.submit"));
    m_submit->setMinimumHeight(buttonHeight);
    auto* actions = new SyncButtonRow(kActionSpacing, kActionSpacing, m_content);
    actions->addWidget(close);
    actions->addWidget(m_submit);
    stack->addWidget(actions);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_submit, &QPushButton::clicked, this, &HistorySelectionSheet::confirm);
    // Both paging handlers read m_review unchecked, which holds because refresh enables these
    // buttons only once a page is there. Going back stops at zero: with a page size of 64, offset
    // 128 leads to 64 and offset 64 to 0.
    connect(m_previous, &QPushButton::clicked, this,
        [this] { load(std::max<qint64>(0, m_review->offset - HistorySelectionReview::pageSize)); });
    connect(m_next, &QPushButton::clicked, this, [this] { load(m_review->offset + HistorySelectionReview::pageSize); });
    // The model's loading state also decides whether the content is enabled, so each change of the
    // model is followed by a refresh.
    connect(model(), &SyncModel::changed, this, &HistorySelectionSheet::refresh);
}

// Replaces the page together with all that belongs to it. The selection starts empty again, so the
// selected ids are always ids of the page on show.
void HistorySelectionSheet::showPage(HistorySelectionReview page)
{
    m_review = std::move(page);
    m_selected.clear();
    // These entries point at widgets the loop below deletes, so they are dropped first.
    m_originals.clear();
    // takeAt gives up the layout item but does not delete the widget in it, so both are deleted
    // here.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* rows = m_list->parentWidget();
    if (m_review->captures.empty()) {
        auto* empty = new QWidget(rows);
        auto* lines = new QVBoxLayout(empty);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(plainLabel(m_archive ? QStringLiteral("No eligible imports on this page.")
                                              : QStringLiteral("No eligible recent dictations on this page."),
            StudioFont::sized(StudioFont::body), empty));
        QString why = QStringLiteral("Already synced items and imported archives are not listed.");
        if (m_archive) {
            // An archive page can be empty while later pages still hold imports, so the text then
            // points to Next.
            why = m_review->hasMore
                ? QStringLiteral("Already synced items are not listed. Use Next to review later imports.")
                : QStringLiteral("Already synced items are not listed.");
        }
        lines->addWidget(secondaryLabel(why, StudioFont::sized(StudioFont::body), empty));
        m_list->addWidget(empty);
        empty->show();
    }
    for (const CaptureResult& capture : m_review->captures) {
        auto* entry = new QWidget(rows);
        auto* stack = new QVBoxLayout(entry);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(kRowSpacing);
        auto* row = new SyncChoiceRow({ { capture.text.toString(), StudioFont::sized(StudioFont::body) },
                                          { ReferenceDate::format(capture.createdAt, QStringLiteral("yMMMdjmm")),
                                              StudioFont::sized(StudioFont::caption), true } },
            false, entry);
        row->setObjectName(QStringLiteral("sync.history.row.") + uuidString(capture.id));
        row->setAccessibleName(capture.text.toString());
        row->setAccessibleDescription(QStringLiteral("Not selected"));
        stack->addWidget(row);
        // The original text gets a block only when it differs from the text already in the row.
        // The block starts hidden and is found again by the capture's id.
        if (capture.originalText && capture.originalText->toString() != capture.text.toString()) {
            auto* original = new QWidget(entry);
            auto* block = new QVBoxLayout(original);
            block->setContentsMargins(0, 0, 0, 0);
            block->setSpacing(kRowSpacing);
            block->addWidget(secondaryLabel(
                QStringLiteral("Original text"), StudioFont::sized(StudioFont::caption, QFont::DemiBold), original));
            QLabel* text = plainLabel(capture.originalText->toString(), StudioFont::sized(StudioFont::body), original);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            block->addWidget(text);
            original->hide();
            stack->addWidget(original);
            m_originals.emplace_back(capture.id, original);
        }
        stack->addWidget(new HairlineDivider(entry));
        m_list->addWidget(entry);
        // Shown at once, not at the layout's next turn, so that a new page is whole when it arrives.
        entry->show();
        // The capture is copied into the handler, because the loop variable refers into m_review,
        // which the next page overwrites.
        connect(row, &QAbstractButton::toggled, this, [this, row, capture](bool chosen) {
            row->setAccessibleDescription(chosen ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
            toggle(capture, chosen);
        });
    }
    // The selection was emptied above, so the submit title and the paging buttons have to be
    // brought up to date.
    refresh();
}

// Keeps the selected ids and the visible original text in step with the row's checked state.
// Inserting or erasing an id twice does no harm, as the ids form a set.
void HistorySelectionSheet::toggle(const CaptureResult& capture, bool chosen)
{
    if (chosen)
        m_selected.insert(capture.id);
    else
        m_selected.erase(capture.id);
    // A capture without a differing original has no entry here, and then nothing is shown or
    // hidden.
    for (const auto& [id, original] : m_originals) {
        if (id == capture.id)
            original->setVisible(chosen);
    }
    refresh();
}

// Computes every state afresh from the fields, so it may be called at any time and repeatedly. A
// caller that changes m_working, m_message, m_review or m_selected has to call it afterwards, or
// the widgets keep the old state.
void HistorySelectionSheet::refresh()
{
    if (!model())
        return;
    m_content->setEnabled(!m_working && !model()->loading());
    m_messageLine->setText(m_message.value_or(QString()));
    m_messageLine->setVisible(m_message.has_value());
    // Paging shows only when there is somewhere to go. At offset 0 with nothing more it is hidden;
    // at offset 64 with nothing more it shows, with Previous enabled and Next disabled.
    const bool pages = m_review && (m_review->hasMore || m_review->offset > 0);
    m_paging->setVisible(pages);
    // A page change would drop the selection, so one chosen row is enough to disable both buttons
    // and bring up the caption that says why.
    m_previous->setEnabled(pages && m_review->offset > 0 && m_selected.empty());
    m_next->setEnabled(pages && m_review->hasMore && m_selected.empty());
    m_pagingCaption->setVisible(!m_selected.empty());
    m_submit->setText(submitTitle(qsizetype(m_selected.size())));
    m_submit->setEnabled(!m_selected.empty());
}

// Locks the sheet and clears the old message before the work starts. The lock is released by
// finishWork, at the end of loadPage.
void HistorySelectionSheet::load(qint64 offset)
{
    m_working = true;
    m_message.reset();
    refresh();
    // The failure text is picked now, by whether a page is already on show: the first load reports
    // kLoadFailed, a later one kRefreshFailed.
    auto loading = [self = QPointer(this), offset, failure = m_review ? kRefreshFailed : kLoadFailed] {
        return loadPage(self, offset, failure);
    };
    spawnDetached(std::move(loading));
}

// Static and with parameters by value, because the sheet can be destroyed while the coroutine is
// suspended. The coroutine keeps its own copies, and the QPointer turns null when the sheet goes.
QCoro::Task<void> HistorySelectionSheet::loadPage(QPointer<HistorySelectionSheet> self, qint64 offset, QString failure)
{
    if (!self || !self->isCurrent())
        co_return;
    std::optional<HistorySelectionReview> page;
    // An exception of any kind just leaves the page empty; the user then sees the prepared failure
    // text, not the cause.
    try {
        QCoro::Task<HistorySelectionReview> reading = self->m_archive ? self->model()->reviewArchiveSelection(offset)
                                                                      : self->model()->reviewRecentSelection(offset);
        page.emplace(co_await std::move(reading));
    } catch (...) {
    }
    // The same check as before the wait, since the sheet may have been closed or destroyed
    // meanwhile.
    if (!self || !self->isCurrent())
        co_return;
    // On failure the page on show and its offset stay as they were. On success the new rows are in
    // place before finishWork enables the content.
    if (page)
        self->showPage(std::move(*page));
    self->finishWork(page ? std::nullopt : std::optional(failure));
}

// Only asks; nothing is queued until the confirming button calls include. The answer comes through
// a callback, which therefore holds the sheet weakly.
void HistorySelectionSheet::confirm()
{
    const qsizetype chosen = qsizetype(m_selected.size());
    QMessageBox* box = openQuestion(
        this, confirmationTitle(chosen),
        QStringLiteral("Their text and original text will be queued for your Cantomelle account. They can appear on "
                       "your other devices when sync finishes. Unselected history stays local."),
        QStringLiteral("Queue for sync"),
        [self = QPointer(this)] {
            if (self)
                self->include();
        },
        QStringLiteral("Cancel"), [] {});
    // The button is found by its label, so this string has to match the one passed to openQuestion
    // above.
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("Queue for sync"))
            button->setObjectName(QStringLiteral("sync.history.confirm"));
    }
}

void HistorySelectionSheet::include()
{
    // The state is checked again because time passes between the question and its answer, and a
    // second call while work is running must not queue twice.
    if (!m_review || m_selected.empty() || m_working)
        return;
    m_working = true;
    m_message.reset();
    refresh();
    // The task gets copies of the page and the ids. The sheet keeps its own, so after a failure
    // the rows are still chosen.
    auto including
        = [self = QPointer(this), review = *m_review, ids = m_selected] { return runInclude(self, review, ids); };
    spawnDetached(std::move(including));
}

QCoro::Task<void> HistorySelectionSheet::runInclude(
    QPointer<HistorySelectionSheet> self, HistorySelectionReview review, sync::UuidSet ids)
{
    if (!self || !self->isCurrent())
        co_return;
    // Read before the review is moved into the model call below.
    const bool archive = review.source == HistorySelectionReview::Source::archive;
    QCoro::Task<bool> including = archive ? self->model()->includeArchiveSelection(std::move(review), std::move(ids))
                                          : self->model()->includeRecentSelection(std::move(review), std::move(ids));
    const bool queued = co_await std::move(including);
    if (!self || !self->isCurrent())
        co_return;
    // Success closes the sheet as accepted. Otherwise it stays open, enabled again, with the
    // message that the selection was not confirmed.
    if (queued) {
        self->accept();
        co_return;
    }
    self->finishWork(kNotConfirmed);
}

// Ends a load or an include. Without a message the error line is hidden.
void HistorySelectionSheet::finishWork(std::optional<QString> message)
{
    m_working = false;
    m_message = std::move(message);
    refresh();
}

} // namespace cantomelle
