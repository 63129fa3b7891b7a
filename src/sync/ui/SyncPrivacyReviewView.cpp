/*
 * Asks the user to approve one privacy operation on a synced item, then runs it through the model.
 * The inputs drive everything: privacyReviewKind picks the case, textsOf and
 * privacyReviewExplanation word it, and reviewedRecord finds the copy to preview. The action
 * button leads to askToConfirm, whose alert leads to confirm, which starts run as a detached task.
 * run awaits the model and hands the result to answer, which closes the sheet or shows the
 * failure. m_attempted and m_failed carry the outcome into refresh.
 */
#include "sync/ui/SyncPrivacyReviewView.h"

#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncButtonRow.h"
#include "sync/ui/SyncSheetAlert.h"
#include "sync/ui/SyncPreviewLabel.h"
#include "ui/ConfirmationBox.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

using Kind = SyncPrivacyReviewKind;
using Status = SyncPrivacyReceipt::Status;

constexpr int kButtonHeight = 44;
constexpr int kSpacing = 16;

// The wording for one kind: title and action appear on the sheet, alertTitle and alertConfirm on
// the second prompt. destructive sets the button's property and picks which prompt askToConfirm
// opens.
struct KindTexts {
    QString title;
    QString action;
    QString alertTitle;
    QString alertConfirm;
    bool destructive = false;
};

KindTexts textsOf(Kind kind)
{
    switch (kind) {
    case Kind::statusCheck:
        return { QStringLiteral("No synced copy found"), QStringLiteral("Check status…"),
            QStringLiteral("Check this item’s status again?"), QStringLiteral("Check status"), false };
    case Kind::confirmedDeletion:
        return { QStringLiteral("Confirm deletion status?"), QStringLiteral("Confirm…"),
            QStringLiteral("Apply confirmed deletion?"), QStringLiteral("Confirm deletion"), true };
    case Kind::deletion:
        return { QStringLiteral("Delete from all devices?"), QStringLiteral("Delete…"),
            QStringLiteral("Delete the reviewed copy?"), QStringLiteral("Delete from all devices"), true };
    // Leaves the switch so that the restore texts after it also serve as the function's final
    // return. Having no default label lets a compiler warn when a new kind is not handled.
    case Kind::restore:
        break;
    }
    return { QStringLiteral("Restore this item?"), QStringLiteral("Restore…"), QStringLiteral("Queue this restore?"),
        QStringLiteral("Queue restore"), false };
}

// Gives a pointer into inputs, or null when there is no conflict or its observation holds another
// alternative. The pointer is valid only as long as inputs is.
const SyncPrivacyReview::Unavailable* unavailable(const SyncPrivacyReviewInputs& inputs)
{
    return inputs.conflict ? std::get_if<SyncPrivacyReview::Unavailable>(&inputs.conflict->observation.result) : nullptr;
}

} // namespace

SyncPrivacyReviewKind privacyReviewKind(const SyncPrivacyReviewInputs& inputs)
{
    // An unavailable cloud copy is tested before the plain deletion case, because such inputs also
    // have conflict set and would otherwise be worded as an ordinary deletion. A notFound receipt
    // gives statusCheck; a purged one gives confirmedDeletion.
    if (const auto* missing = unavailable(inputs))
        return missing->receipt.status == Status::notFound ? Kind::statusCheck : Kind::confirmedDeletion;
    if (inputs.deletion || inputs.conflict)
        return Kind::deletion;
    return Kind::restore;
}

// The pointer refers into inputs, so it must not outlive them. A conflict whose observation is not
// active falls through to the other two fields, and with neither set the result is null.
const SyncRecord* reviewedRecord(const SyncPrivacyReviewInputs& inputs)
{
    if (inputs.conflict)
        if (const auto* active = std::get_if<SyncPrivacyReview::Active>(&inputs.conflict->observation.result))
            return &active->record;
    if (inputs.deletion)
        return &inputs.deletion->record;
    if (inputs.restore)
        return &inputs.restore->record;
    return nullptr;
}

QString privacyReviewExplanation(const SyncPrivacyReviewInputs& inputs)
{
    const QString moves = QStringLiteral("The synced copy moves to Recently Deleted for 30 days. Newer local edits are "
                                         "kept for review. Other devices apply the deletion when they next sync.");
    switch (privacyReviewKind(inputs)) {
    case Kind::statusCheck:
        return QStringLiteral("No cloud copy was found in your account. Check its status again to finish the saved "
                              "request, then review what to keep on this device. A newer cloud copy will require "
                              "another review.");
    case Kind::confirmedDeletion:
        // unavailable cannot be null here, since confirmedDeletion is chosen only when it returned
        // a receipt. That choice also rules out notFound, which is listed so that the switch
        // covers the status.
        switch (unavailable(inputs)->receipt.status) {
        case Status::deleted:
            return QStringLiteral("This item is already in Recently Deleted. Confirm to check its status again and "
                                  "apply the deletion on this device. Changed local copies are kept for review.");
        case Status::purged:
            return QStringLiteral("This item has been permanently removed from the cloud. Confirm to check its status "
                                  "again and apply the deletion on this device. Changed local copies are kept for "
                                  "review.");
        case Status::conflict:
        case Status::notFound:
            return moves;
        }
        return moves;
    case Kind::deletion:
        return moves;
    case Kind::restore:
        break;
    }
    return QStringLiteral("This queues the exact copy shown here. Sync must confirm the restore before it is available "
                          "on your devices.");
}

SyncPrivacyReviewView::SyncPrivacyReviewView(SyncModel& model, SyncPrivacyReviewInputs inputs, QWidget* parent)
    : SyncSheet(model, QSize(420, 420), QSize(620, 560), parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("sync.privacy.review"));
    const KindTexts texts = textsOf(privacyReviewKind(m_inputs));
    setWindowTitle(texts.title);
    column()->addWidget(titleLabel(texts.title, this));

    QVBoxLayout* inner = addScrollColumn(kSpacing);
    QWidget* content = inner->parentWidget();
    // With no record to show, the preview is left out and the explanation comes first. A record
    // without a value still gets a preview label, built from nullopt.
    if (const SyncRecord* record = reviewedRecord(m_inputs)) {
        const SyncValue* value = record->value();
        QLabel* preview = reviewPreviewLabel(value ? std::optional(*value) : std::nullopt, content);
        preview->setObjectName(QStringLiteral("sync.privacy.preview"));
        inner->addWidget(preview);
    }
    QLabel* explanation = plainLabel(privacyReviewExplanation(m_inputs), StudioFont::sized(StudioFont::body), content);
    explanation->setObjectName(QStringLiteral("sync.privacy.explanation"));
    setTextColor(explanation, studioSecondaryText());
    inner->addWidget(explanation);
    inner->addStretch(1);

    m_failure = plainLabel(QStringLiteral("The request did not finish. Close this review and check Requests before "
                                          "trying again."),
        StudioFont::sized(StudioFont::body), this);
    setTextColor(m_failure, errorColor());
    m_failure->hide();
    column()->addWidget(m_failure);

    auto* buttons = new SyncButtonRow(8, 8, this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    cancel->setMinimumHeight(kButtonHeight);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_action = new QPushButton(texts.action, buttons);
    m_action->setObjectName(QStringLiteral("sync.privacy.action"));
    m_action->setMinimumHeight(kButtonHeight);
    m_action->setProperty("destructive", texts.destructive);
    connect(m_action, &QPushButton::clicked, this, &SyncPrivacyReviewView::askToConfirm);
    buttons->addWidget(m_action);
    column()->addWidget(buttons);
    // Stays last: refresh uses m_action and m_failure without a null check, so both must be built
    // before the sheet starts following the model.
    follow();
}

void SyncPrivacyReviewView::refresh()
{
    // m_attempted is not cleared again, so after a failure the button stays disabled and a further
    // try needs a new sheet.
    m_action->setEnabled(model() && !model()->loading() && !m_attempted);
    m_failure->setVisible(m_failed);
}

void SyncPrivacyReviewView::askToConfirm()
{
    const KindTexts texts = textsOf(privacyReviewKind(m_inputs));
    const QString message = QStringLiteral("This applies only if the account and reviewed copy still match.");
    // Either prompt calls confirm only from its confirming button; cancelling does nothing and
    // leaves m_attempted false, so the user can ask again.
    QMessageBox* alert = texts.destructive
        ? openConfirmation(this, texts.alertTitle, message, texts.alertConfirm, [this] { confirm(); },
            QStringLiteral("Cancel"), [] { })
        : openQuestion(this, texts.alertTitle, message, texts.alertConfirm, [this] { confirm(); },
            QStringLiteral("Cancel"), [] { });
    nameButton(alert, texts.alertConfirm, QStringLiteral("sync.privacy.confirm"));
}

void SyncPrivacyReviewView::confirm()
{
    if (m_attempted)
        return;
    // Set before the task is spawned, so a second confirmation returns early and the operation is
    // sent at most once per sheet.
    m_attempted = true;
    refresh();
    // The presentation is read now, so run can later tell whether the model has moved on. The
    // inputs are copied because the sheet may be destroyed while the task is running.
    auto running = [view = QPointer(this), model = QPointer(model()), inputs = m_inputs, presentation = presentation()] {
        return run(view, model, inputs, presentation);
    };
    spawnDetached(std::move(running));
}

// Static and given its arguments by value, so the coroutine keeps its own copies and does not
// depend on the sheet staying alive.
QCoro::Task<void> SyncPrivacyReviewView::run(
    QPointer<SyncPrivacyReviewView> view, QPointer<SyncModel> model, SyncPrivacyReviewInputs inputs, QUuid presentation)
{
    if (!model)
        co_return;
    bool done = false;
    // Follows the same precedence as privacyReviewKind, conflict before deletion before restore,
    // so the operation matches the text that was shown. With none set, done stays false and the
    // sheet reports a failure.
    if (inputs.conflict) {
        QCoro::Task<bool> resolving = model->resolvePrivacyConflict(*inputs.conflict);
        done = co_await std::move(resolving);
    } else if (inputs.deletion) {
        QCoro::Task<bool> deleting = model->confirmDeletion(*inputs.deletion);
        done = co_await std::move(deleting);
    } else if (inputs.restore) {
        QCoro::Task<bool> restoring = model->confirmRestore(*inputs.restore);
        done = co_await std::move(restoring);
    }
    // The sheet or the model may have been destroyed during the wait, which leaves its QPointer
    // null. A changed presentation ID also drops the result, so an answer from an earlier
    // presentation does not reach this sheet.
    if (view && model && model->presentationID() == presentation)
        view->answer(done);
}

void SyncPrivacyReviewView::answer(bool done)
{
    if (done) {
        accept();
        return;
    }
    m_failed = true;
    refresh();
}

} // namespace cantomelle
