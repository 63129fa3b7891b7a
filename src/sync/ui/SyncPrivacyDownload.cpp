// The synced items sheet's download: a record row's "Download to this device…" and its opener.
#include "sync/ui/SyncPrivacyView.h"

#include "runtime/JsonCoding.h"
#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "syncrecords/SyncFailure.h"
#include "sync/engine/SyncScope.h"
#include "sync/ui/SyncDownloadView.h"

#include <QPushButton>

namespace cantomelle {

namespace {

const QString kDownloadFailure = QStringLiteral("This copy needs a fresh sync or a changed-copy review. Enable sync for "
                                                "this item before downloading.");

} // namespace

// A row whose scope is not allowed still gets a clickable button; only its "blocked" property
// records the state, as it was when the button was made.
QPushButton* SyncPrivacyView::downloadButton(const SyncRecord& record, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Download to this device…"), parent);
    button->setObjectName(QStringLiteral("sync.download.open.") + uuidString(record.id));
    button->setMinimumHeight(44);
    const SyncScope scope = scopeOf(record.kind);
    // An enabled scope is not enough: while its pause is unconfirmed, the row counts as blocked
    // too.
    const bool allowed = model()->enabledScopes().contains(scope) && !model()->unconfirmedPauses().contains(scope);
    // The record is captured by copy, because the click comes long after the caller's reference
    // may have ended.
    connect(button, &QPushButton::clicked, this, [this, record] { openDownload(record); });
    button->setProperty("blocked", !allowed);
    return button;
}

void SyncPrivacyView::openDownload(const SyncRecord& record)
{
    // Only the identifier travels on, so the selection rests on a review requested at opening
    // time, not on the row's older record.
    startOpening(kDownloadFailure, [id = record.id](SyncModel& model) { return downloadSelection(model, id); });
}

QCoro::Task<SyncPrivacySelection> SyncPrivacyView::downloadSelection(SyncModel& model, QUuid recordID)
{
    QCoro::Task<SyncConflictReview> reviewing = model.reviewConflict(recordID);
    SyncConflictReview review = co_await std::move(reviewing);
    // The item may have been deleted or purged since the row was drawn; only an active record has
    // a value to download.
    if (!std::holds_alternative<SyncRecord::Active>(review.record.state))
        throw SyncFailureError(SyncFailure::deleted);
    review.deviceDownload = true;
    SyncPrivacySelection selection;
    selection.download = std::move(review);
    co_return selection;
}

QDialog* SyncPrivacyView::downloadSheet(SyncConflictReview review)
{
    return new SyncDownloadView(*model(), std::move(review), this);
}

} // namespace cantomelle
