/*
 * Lets the user compare two copies of a record and replace the local one with the synced one. The
 * constructor builds both the comparing and the finished content, and refresh() switches between
 * them by visibility, from m_finished, m_failed and m_attempted. Control runs from askToConfirm()
 * to download(), then through the detached coroutine run() to answer(), which stores the outcome
 * and refreshes. A view makes at most one attempt: m_attempted is never cleared, so trying again
 * after a failure takes a new view.
 */
#include "sync/ui/SyncDownloadView.h"

#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncPreviewLabel.h"
#include "sync/ui/SyncSheetAlert.h"
#include "ui/ConfirmationBox.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kButtonHeight = 44;
constexpr Qt::TextInteractionFlags kSelectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;

QLabel* headline(const QString& text, QWidget* parent)
{
    return plainLabel(text, StudioFont::sized(StudioFont::headline, QFont::DemiBold), parent);
}

} // namespace

SyncDownloadView::SyncDownloadView(SyncModel& model, SyncConflictReview review, QWidget* parent)
    : SyncSheet(model, QSize(440, 460), QSize(620, 640), parent), m_review(std::move(review))
{
    setObjectName(QStringLiteral("sync.download"));
    setWindowTitle(QStringLiteral("Download a synced copy"));
    m_title = titleLabel(QStringLiteral("Download a synced copy"), this);
    m_title->setObjectName(QStringLiteral("sync.download.title"));
    column()->addWidget(m_title);

    QVBoxLayout* inner = addScrollColumn(20);
    // The widget that carries the scroll column becomes the parent of the text, so the labels live
    // and scroll with it.
    QWidget* content = inner->parentWidget();
    m_finishedText = plainLabel(QStringLiteral("This device now has the reviewed synced copy. Cloud data is unchanged. "
                                               "Future changes follow your sync settings."),
        StudioFont::sized(StudioFont::body), content);
    m_finishedText->setTextInteractionFlags(kSelectable);
    inner->addWidget(m_finishedText);
    // One container holds the whole comparison, so refresh() can hide it with a single call once
    // the download is done.
    m_comparing = new QWidget(content);
    auto* comparing = new QVBoxLayout(m_comparing);
    comparing->setContentsMargins(0, 0, 0, 0);
    comparing->setSpacing(20);
    QLabel* intro = plainLabel(QStringLiteral("Review both copies. Downloading replaces this device’s copy, even if you "
                                              "previously removed it or kept it outside sync. It does not change the "
                                              "cloud copy."),
        StudioFont::sized(StudioFont::body), m_comparing);
    setTextColor(intro, studioSecondaryText());
    comparing->addWidget(intro);
    comparing->addWidget(headline(QStringLiteral("On this device"), m_comparing));
    QLabel* local = reviewPreviewLabel(m_review.local.value, m_comparing);
    local->setObjectName(QStringLiteral("sync.download.local"));
    comparing->addWidget(local);
    comparing->addWidget(new HairlineDivider(m_comparing));
    comparing->addWidget(headline(QStringLiteral("Last synced copy"), m_comparing));
    const SyncValue* synced = m_review.record.value();
    // A record without a value is passed on as an empty optional, the same form as a missing local
    // copy.
    QLabel* cloud = reviewPreviewLabel(synced ? std::optional(*synced) : std::nullopt, m_comparing);
    cloud->setObjectName(QStringLiteral("sync.download.synced"));
    comparing->addWidget(cloud);
    QLabel* note = plainLabel(QStringLiteral("If either copy changes, open a new review. Your device’s history "
                                             "retention setting still applies."),
        StudioFont::sized(StudioFont::footnote), m_comparing);
    setTextColor(note, studioSecondaryText());
    comparing->addWidget(note);
    // This finds only labels that already exist, so a label added to the comparison belongs above
    // it to be selectable.
    for (QLabel* label : m_comparing->findChildren<QLabel*>())
        label->setTextInteractionFlags(kSelectable);
    inner->addWidget(m_comparing);
    inner->addStretch(1);

    m_failure = plainLabel(QStringLiteral("The download could not finish. Close this review, check sync and history "
                                          "retention settings, then review the current copies. Saved choices remain "
                                          "available to retry."),
        StudioFont::sized(StudioFont::body), this);
    setTextColor(m_failure, errorColor());
    column()->addWidget(m_failure);

    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("sync.download.done"));
    m_done->setMinimumHeight(kButtonHeight);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    column()->addWidget(m_done, 0, Qt::AlignLeft);
    // Download and Cancel share a holder because they disappear together when Done takes their
    // place.
    m_decision = new QWidget(this);
    auto* decision = new QVBoxLayout(m_decision);
    decision->setContentsMargins(0, 0, 0, 0);
    m_confirm = new QPushButton(QStringLiteral("Download to this device…"), m_decision);
    m_confirm->setObjectName(QStringLiteral("sync.download.confirmation"));
    m_confirm->setMinimumHeight(kButtonHeight);
    connect(m_confirm, &QPushButton::clicked, this, &SyncDownloadView::askToConfirm);
    decision->addWidget(m_confirm, 0, Qt::AlignLeft);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_decision);
    cancel->setMinimumHeight(kButtonHeight);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    decision->addWidget(cancel, 0, Qt::AlignLeft);
    column()->addWidget(m_decision);
    follow();
}

// The widgets here are used without null checks, so the constructor has to make them all before
// anything calls this.
void SyncDownloadView::refresh()
{
    m_title->setText(m_finished ? QStringLiteral("Copy downloaded to this device")
                                : QStringLiteral("Download a synced copy"));
    m_finishedText->setVisible(m_finished);
    m_comparing->setVisible(!m_finished);
    m_failure->setVisible(m_failed);
    m_done->setVisible(m_finished);
    m_decision->setVisible(!m_finished);
    // Download needs a live, idle model, no earlier attempt and a review whose deviceDownload is
    // set. After a failure it stays grey while Cancel still works.
    m_confirm->setEnabled(model() && !model()->loading() && !m_attempted && m_review.deviceDownload);
}

// Only asks the question; the attempt begins in download(), so cancelling here leaves the button
// ready for another try.
void SyncDownloadView::askToConfirm()
{
    const QString title = QStringLiteral("Download this copy to this device?");
    const QString message = QStringLiteral("The reviewed synced copy will replace this device’s copy. This only "
                                           "proceeds if the account, sync settings and both copies still match.");
    // Destructive only when there is a copy here to replace.
    QMessageBox* alert = m_review.local.value
        ? openConfirmation(this, title, message, QStringLiteral("Download"), [this] { download(); },
            QStringLiteral("Cancel"), [] { })
        : openQuestion(this, title, message, QStringLiteral("Download"), [this] { download(); },
            QStringLiteral("Cancel"), [] { });
    nameButton(alert, QStringLiteral("Download"), QStringLiteral("sync.download.confirm"));
}

void SyncDownloadView::download()
{
    // Stops a second confirmation, as the request may go out only once.
    if (m_attempted)
        return;
    m_attempted = true;
    refresh();
    // Guarded pointers and a copy of the review are captured, since the sheet may be closed before
    // the request ends; the presentation id is the one in force when the user confirmed.
    auto running = [view = QPointer(this), model = QPointer(model()), review = m_review,
                       presentation = presentation()] { return run(view, model, review, presentation); };
    spawnDetached(std::move(running));
}

QCoro::Task<void> SyncDownloadView::run(
    QPointer<SyncDownloadView> view, QPointer<SyncModel> model, SyncConflictReview review, QUuid presentation)
{
    if (!model)
        co_return;
    // The true picks the synced side, the same argument SyncConflictSheet sends for its synced
    // copy button.
    QCoro::Task<bool> resolving = model->resolveConflict(std::move(review), true);
    const bool done = co_await std::move(resolving);
    // A result for a closed view or another presentation is dropped without touching the view.
    if (view && model && model->presentationID() == presentation)
        view->answer(done);
}

// Leaves exactly one of the two flags set. True swaps the comparison for the finished text and
// Done; false keeps the comparison and shows the failure line under it.
void SyncDownloadView::answer(bool done)
{
    m_finished = done;
    m_failed = !done;
    refresh();
}

} // namespace cantomelle
