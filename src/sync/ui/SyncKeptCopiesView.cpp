/*
 * Lists local copies a page at a time and opens one for review. Reading a page goes through
 * load(), runLoad(), then loaded() or showFailure(), and finish(); opening a copy goes through
 * openCopy(), runOpen(), present() and finish(). Both paths share m_busy, so one request runs at a
 * time, and it is finish() that clears it and frees the buttons. m_cursor names the page last
 * loaded and m_previous stacks the cursors before it; both change only when a page arrives.
 */
#include "sync/ui/SyncKeptCopiesView.h"

#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncButtonRow.h"
#include "sync/ui/SyncPreviewLabel.h"
#include "sync/ui/SyncPrivacyLocalReviewView.h"
#include "ui/HairlineDivider.h"
#include "ui/LineLimitedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kButtonHeight = 44;
constexpr int kSpacing = 16;

QLabel* secondary(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

} // namespace

QString keptCopyLabel(const KeptCopy& copy)
{
    switch (copy.source) {
    case KeptCopy::Source::archive:
        return QStringLiteral("Imported dictation");
    case KeptCopy::Source::history:
        return QStringLiteral("Recent dictation");
    case KeptCopy::Source::library:
        return copy.value.kind() == SyncValue::Kind::vocabulary ? QStringLiteral("Vocabulary")
                                                                : QStringLiteral("Snippet");
    // Breaks out to the return below, which also covers a value outside the enum.
    case KeptCopy::Source::writing:
        break;
    }
    return QStringLiteral("Writing preferences");
}

SyncKeptCopiesView::SyncKeptCopiesView(SyncModel& model, QWidget* parent)
    : SyncSheet(model, QSize(440, 440), QSize(660, 640), parent)
{
    setObjectName(QStringLiteral("sync.privacy.kept"));
    setWindowTitle(QStringLiteral("Kept on this device"));
    auto* header = new QHBoxLayout;
    header->addWidget(titleLabel(QStringLiteral("Kept on this device"), this), 0, Qt::AlignTop);
    header->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setMinimumHeight(kButtonHeight);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done, 0, Qt::AlignTop);
    column()->addLayout(header);

    QVBoxLayout* inner = addScrollColumn(kSpacing);
    QWidget* content = inner->parentWidget();
    inner->addWidget(secondary(QStringLiteral("These copies stay here and do not sync. Open a copy to review it or "
                                              "remove it from this device."),
        StudioFont::subheadline, content));
    m_empty = secondary(QStringLiteral("No kept copies on this page."), StudioFont::body, content);
    m_empty->setObjectName(QStringLiteral("sync.privacy.kept.empty"));
    inner->addWidget(m_empty);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(kSpacing);
    inner->addLayout(m_rows);
    inner->addStretch(1);

    m_failure = plainLabel(QStringLiteral("The copies could not be read. Try again to see their current state."),
        StudioFont::sized(StudioFont::body), this);
    setTextColor(m_failure, errorColor());
    column()->addWidget(m_failure);
    m_progress = secondary(QStringLiteral("Reading this device’s copies…"), StudioFont::body, this);
    column()->addWidget(m_progress);

    auto* paging = new SyncButtonRow(16, 4, this);
    m_previousButton = new QPushButton(QStringLiteral("Previous"), paging);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), paging);
    m_refresh->setObjectName(QStringLiteral("sync.privacy.kept.refresh"));
    m_next = new QPushButton(QStringLiteral("Next"), paging);
    for (QPushButton* button : { m_previousButton, m_refresh, m_next }) {
        button->setMinimumHeight(kButtonHeight);
        paging->addWidget(button);
    }
    // Only reads the top of the stack; loaded() removes it once the page has arrived, so a failed
    // read loses no history.
    connect(m_previousButton, &QPushButton::clicked, this, [this] {
        if (!m_previous.empty())
            load(m_previous.back(), -1);
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] { load(m_cursor, 0); });
    connect(m_next, &QPushButton::clicked, this, [this] {
        // The id of the last item shown becomes the next cursor: a page of a, b and c goes on from
        // c. Step 1 marks a move forward.
        const bool empty = !m_page || m_page->items.empty();
        load(empty ? std::nullopt : std::optional(m_page->items.back().id()), 1);
    });
    column()->addWidget(paging);
    follow();
    // An empty cursor asks for the first page, and step 0 leaves the stack alone.
    load(std::nullopt, 0);
}

void SyncKeptCopiesView::refresh()
{
    // Idle also excludes an open review: m_reviewing keeps the buttons disabled after finish() has
    // cleared m_busy.
    const bool idle = !m_busy && model() && !model()->loading() && !m_reviewing;
    // Having no page at all, before the first answer or after a failed read, is not the same as an
    // empty page, so the text stays hidden then.
    m_empty->setVisible(m_page && m_page->items.empty());
    m_failure->setVisible(m_failed);
    m_progress->setVisible(m_busy);
    m_previousButton->setEnabled(idle && !m_previous.empty());
    m_refresh->setEnabled(idle);
    m_next->setEnabled(idle && m_page && m_page->hasMore);
    for (QPushButton* row : m_rowButtons)
        row->setEnabled(idle);
}

void SyncKeptCopiesView::load(std::optional<QString> cursor, int step)
{
    if (m_busy)
        return;
    // Set before the coroutine starts, so another request during the read is turned away above.
    m_busy = true;
    m_failed = false;
    refresh();
    auto running = [view = QPointer(this), model = QPointer(model()), cursor = std::move(cursor), step] {
        return runLoad(view, model, cursor, step);
    };
    spawnDetached(std::move(running));
}

QCoro::Task<void> SyncKeptCopiesView::runLoad(
    QPointer<SyncKeptCopiesView> view, QPointer<SyncModel> model, std::optional<QString> cursor, int step)
{
    if (!view || !model)
        co_return;
    const QUuid presentation = view->presentation();
    // Stays empty if the read throws; that is how the failure gets out of the catch block to the
    // choice below.
    std::optional<KeptCopyPage> answer;
    try {
        QCoro::Task<KeptCopyPage> reading = model->keptCopiesPage(cursor);
        answer = co_await std::move(reading);
    } catch (...) {
        // Shown as the page's failure below.
    }
    // The view may have closed or its presentation changed during the wait; a late answer is then
    // dropped.
    if (!view || !view->stillPresents(presentation))
        co_return;
    if (answer)
        view->loaded(std::move(cursor), step, std::move(*answer));
    else
        view->showFailure();
    view->finish();
}

void SyncKeptCopiesView::loaded(std::optional<QString> cursor, int step, KeptCopyPage page)
{
    // Going from the first page on to c and then f makes the stack [none], then [none, c]; going
    // back loads c and pops it, leaving [none]. The push has to come before m_cursor is replaced.
    if (step > 0)
        m_previous.push_back(m_cursor);
    else if (step < 0 && !m_previous.empty())
        m_previous.pop_back();
    m_cursor = std::move(cursor);
    m_page = std::move(page);
    rebuildRows();
}

void SyncKeptCopiesView::showFailure()
{
    // Drops the rows but keeps m_cursor and the stack, so Refresh reads the last loaded page
    // again, not the one that failed.
    m_page.reset();
    m_failed = true;
    rebuildRows();
}

void SyncKeptCopiesView::finish()
{
    m_busy = false;
    refresh();
}

void SyncKeptCopiesView::rebuildRows()
{
    // Deleting the holder takes its button, labels and divider with it; the pointers are cleared
    // next so that refresh() never meets a dead row.
    for (QPushButton* row : m_rowButtons)
        delete row->parentWidget();
    m_rowButtons.clear();
    if (!m_page)
        return;
    QWidget* content = m_empty->parentWidget();
    for (const KeptCopy& copy : m_page->items) {
        auto* holder = new QWidget(content);
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(kSpacing);
        auto* row = new QPushButton(holder);
        row->setFlat(true);
        row->setObjectName(QStringLiteral("sync.privacy.kept.item.") + copy.id());
        row->setMinimumHeight(kButtonHeight);
        row->setAccessibleName(keptCopyLabel(copy));
        auto* label = new QVBoxLayout(row);
        label->setContentsMargins(0, 0, 0, 0);
        label->setSpacing(6);
        QLabel* source = secondary(keptCopyLabel(copy), StudioFont::caption, row);
        source->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->addWidget(source);
        LineLimitedLabel* preview = rowPreviewLabel(copy.value, row);
        preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->addWidget(preview);
        // A button sizes itself from its own text, which is not set here, so the height has to
        // come from the inner layout.
        row->setMinimumHeight(std::max(kButtonHeight, label->sizeHint().height()));
        // The copy is captured by value, so a click does not depend on what m_page holds by then.
        connect(row, &QPushButton::clicked, this, [this, copy] { openCopy(copy); });
        stack->addWidget(row);
        stack->addWidget(new HairlineDivider(holder));
        m_rows->addWidget(holder);
        m_rowButtons.push_back(row);
    }
}

void SyncKeptCopiesView::openCopy(const KeptCopy& copy)
{
    if (m_busy)
        return;
    m_busy = true;
    m_failed = false;
    refresh();
    auto running = [view = QPointer(this), model = QPointer(model()), copy] { return runOpen(view, model, copy); };
    spawnDetached(std::move(running));
}

QCoro::Task<void> SyncKeptCopiesView::runOpen(QPointer<SyncKeptCopiesView> view, QPointer<SyncModel> model, KeptCopy copy)
{
    if (!view || !model)
        co_return;
    const QUuid presentation = view->presentation();
    std::optional<KeptCopyReview> review;
    try {
        QCoro::Task<KeptCopyReview> reading = model->reviewKeptCopy(std::move(copy));
        review = co_await std::move(reading);
    } catch (...) {
        // Shown as the page's failure below, the page kept.
    }
    if (!view || !view->stillPresents(presentation))
        co_return;
    // Unlike a failed page read, a failed review keeps the page and its rows and only shows the
    // failure line.
    if (review)
        view->present(std::move(*review));
    else
        view->m_failed = true;
    view->finish();
}

void SyncKeptCopiesView::present(KeptCopyReview review)
{
    auto* sheet = new SyncPrivacyLocalReviewView(*model(), SyncLocalCopyInputs { std::nullopt, std::move(review) }, this);
    // Set before runOpen() reaches finish(), so the refresh there keeps the page disabled behind
    // the review.
    m_reviewing = true;
    // finished is emitted for both accept and reject. The same page is then read again, since the
    // review may have removed the copy.
    connect(sheet, &QDialog::finished, this, [this] {
        m_reviewing = false;
        load(m_cursor, 0);
    });
    sheet->open();
}

} // namespace cantomelle
