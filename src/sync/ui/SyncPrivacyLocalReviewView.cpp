/*
 * Shows one local copy and carries out a single decision to keep or remove it. A button leads to
 * ask, whose alert leads to confirm; that starts run, which awaits the model and hands the outcome
 * to answer. Enabled and visible states are set in refresh alone, from the attempt, result and
 * failure members, so a change to one of these needs a refresh after it. An attempt is never
 * reset: after a failure the sheet has to be closed and opened anew.
 */
#include "sync/ui/SyncPrivacyLocalReviewView.h"

#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncPreviewLabel.h"
#include "sync/ui/SyncSheetAlert.h"
#include "ui/ConfirmationBox.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

using Choice = SyncPrivacyLocalChoice;

constexpr int kButtonHeight = 44;
constexpr int kSpacing = 16;
constexpr int kSymbol = 16;

} // namespace

// A cloud deletion's review wins over a kept copy if both are set. A kept copy carries no such
// local review, so one is built from its fingerprint and value, with the kept flag set to true.
std::optional<SyncLocalReview> localCopyOf(const SyncLocalCopyInputs& inputs)
{
    if (inputs.review)
        return inputs.review->local;
    if (inputs.keptReview)
        return SyncLocalReview { inputs.keptReview->copy.fingerprint, inputs.keptReview->copy.value, true };
    return std::nullopt;
}

// False as well when there is no review or no receipt yet, so a kept copy alone never counts as
// missing from the cloud.
bool noCloudCopy(const SyncLocalCopyInputs& inputs)
{
    return inputs.review && inputs.review->deletion.receipt
        && inputs.review->deletion.receipt->status == SyncPrivacyReceipt::Status::notFound;
}

QString localCopyTitle(std::optional<SyncPrivacyLocalChoice> result)
{
    if (!result)
        return QStringLiteral("This device’s copy");
    return *result == Choice::keepOnDevice ? QStringLiteral("Copy kept on this device")
                                           : QStringLiteral("Copy removed from this device");
}

QString localCopyExplanation(const SyncLocalCopyInputs& inputs)
{
    if (inputs.keptReview)
        return QStringLiteral("This copy stays on this device and does not sync. Removing it here does not change "
                              "cloud data.");
    // The text after this branch speaks of a confirmed cloud deletion, so it relies on callers
    // passing only reviews whose deletion has been settled.
    if (noCloudCopy(inputs))
        return QStringLiteral("No cloud copy was found. Keeping this copy leaves it on this device without uploading "
                              "it. Removing it affects only this device; it does not confirm deletion elsewhere.");
    return QStringLiteral("Cloud deletion is confirmed. Keeping this copy leaves it on this device only. It will not "
                          "upload or restore the cloud copy. Removing it affects only this device.");
}

QString localCopyOutcome(const SyncLocalCopyInputs& inputs, SyncPrivacyLocalChoice result)
{
    const bool kept = result == Choice::keepOnDevice;
    if (noCloudCopy(inputs))
        return kept ? QStringLiteral("Your reviewed copy stays on this device and will not sync. Find it in Kept on "
                                     "this device. No cloud data was changed.")
                    : QStringLiteral("The reviewed copy was removed from this device. No cloud data was changed.");
    // The result is not looked at here, because a kept copy is offered removal only.
    if (inputs.keptReview)
        return QStringLiteral("The reviewed copy was removed from this device. Cloud data is unchanged.");
    return kept ? QStringLiteral("Your reviewed copy stays here and will not sync. The cloud copy remains deleted.")
                : QStringLiteral("The reviewed local copy was removed. The cloud deletion is unchanged.");
}

SyncPrivacyLocalReviewView::SyncPrivacyLocalReviewView(SyncModel& model, SyncLocalCopyInputs inputs, QWidget* parent)
    : SyncSheet(model, QSize(420, 440), QSize(620, 620), parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("sync.privacy.local"));
    setWindowTitle(localCopyTitle(std::nullopt));
    m_title = titleLabel(localCopyTitle(std::nullopt), this);
    m_title->setObjectName(QStringLiteral("sync.privacy.local.title"));
    column()->addWidget(m_title);
    buildContent();

    m_decisionButtons = new QWidget(this);
    auto* decisions = new QVBoxLayout(m_decisionButtons);
    decisions->setContentsMargins(0, 0, 0, 0);
    decisions->setSpacing(8);
    // A copy that is already kept has nothing to gain from this choice, so m_keep stays null and
    // refresh has to test it before use.
    if (!m_inputs.keptReview) {
        m_keep = new QPushButton(QStringLiteral("Keep on this device…"), m_decisionButtons);
        m_keep->setObjectName(QStringLiteral("sync.privacy.local.keep"));
        m_keep->setMinimumHeight(kButtonHeight);
        connect(m_keep, &QPushButton::clicked, this, [this] { ask(Choice::keepOnDevice); });
        decisions->addWidget(m_keep, 0, Qt::AlignLeft);
    }
    m_remove = new QPushButton(QStringLiteral("Remove from this device…"), m_decisionButtons);
    m_remove->setObjectName(QStringLiteral("sync.privacy.local.remove"));
    m_remove->setMinimumHeight(kButtonHeight);
    m_remove->setProperty("destructive", true);
    connect(m_remove, &QPushButton::clicked, this, [this] { ask(Choice::removeFromDevice); });
    decisions->addWidget(m_remove, 0, Qt::AlignLeft);
    // Nothing disables this button while an attempt runs, so the sheet can close before the model
    // answers; run allows for that.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_decisionButtons);
    cancel->setMinimumHeight(kButtonHeight);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    decisions->addWidget(cancel, 0, Qt::AlignLeft);
    column()->addWidget(m_decisionButtons);

    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("sync.privacy.local.done"));
    m_done->setMinimumHeight(kButtonHeight);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    column()->addWidget(m_done, 0, Qt::AlignLeft);
    // Comes last because refresh uses the widgets made above without null checks, apart from
    // m_keep.
    follow();
}

// Everything that belongs to the open decision sits in m_deciding, so refresh can hide it in one
// step. The outcome and failure labels are its siblings: the outcome takes its place after
// success, while a failure shows beneath the copy still on view.
void SyncPrivacyLocalReviewView::buildContent()
{
    QVBoxLayout* inner = addScrollColumn(kSpacing);
    QWidget* content = inner->parentWidget();

    m_deciding = new QWidget(content);
    auto* deciding = new QVBoxLayout(m_deciding);
    deciding->setContentsMargins(0, 0, 0, 0);
    deciding->setSpacing(kSpacing);
    const std::optional<SyncLocalReview> local = localCopyOf(m_inputs);
    if (local && local->keptOnDevice) {
        auto* kept = new QWidget(m_deciding);
        kept->setObjectName(QStringLiteral("sync.privacy.local.kept"));
        kept->setAccessibleName(QStringLiteral("Kept on this device"));
        auto* line = new QHBoxLayout(kept);
        line->setContentsMargins(0, 0, 0, 0);
        const QColor tint = palette().color(QPalette::Highlight);
        auto* mark = new QLabel(kept);
        mark->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle"), kSymbol, tint, devicePixelRatioF()));
        line->addWidget(mark);
        QLabel* words = plainLabel(QStringLiteral("Kept on this device"), StudioFont::sized(StudioFont::body), kept);
        setTextColor(words, tint);
        line->addWidget(words, 1);
        deciding->addWidget(kept);
    }
    // A review can exist without a value, for instance when nothing is left on the device. The
    // sheet then says so, and refresh disables Keep but leaves Remove available.
    if (local && local->value) {
        QLabel* preview = reviewPreviewLabel(local->value, m_deciding);
        preview->setObjectName(QStringLiteral("sync.privacy.local.preview"));
        deciding->addWidget(preview);
    } else {
        deciding->addWidget(
            plainLabel(QStringLiteral("There is no local copy to keep."), StudioFont::sized(StudioFont::body), m_deciding));
    }
    QLabel* explanation
        = plainLabel(localCopyExplanation(m_inputs), StudioFont::sized(StudioFont::body), m_deciding);
    explanation->setObjectName(QStringLiteral("sync.privacy.local.explanation"));
    setTextColor(explanation, studioSecondaryText());
    deciding->addWidget(explanation);
    inner->addWidget(m_deciding);

    // Stays empty until refresh has a result to describe.
    m_outcome = plainLabel(QString(), StudioFont::sized(StudioFont::body), content);
    m_outcome->setObjectName(QStringLiteral("sync.privacy.local.outcome"));
    inner->addWidget(m_outcome);
    m_failure = plainLabel(QStringLiteral("The choice could not be confirmed. Close this sheet and review the current "
                                          "copy before trying again."),
        StudioFont::sized(StudioFont::body), content);
    setTextColor(m_failure, errorColor());
    inner->addWidget(m_failure);
    inner->addStretch(1);
}

void SyncPrivacyLocalReviewView::refresh()
{
    // Both choices are blocked when the model is gone, while it is loading, and for good once an
    // attempt has been made, whether or not it succeeded.
    const bool idle = model() && !model()->loading() && !m_attempted;
    const std::optional<SyncLocalReview> local = localCopyOf(m_inputs);
    if (m_keep)
        m_keep->setEnabled(idle && local && local->value);
    m_remove->setEnabled(idle);
    m_title->setText(localCopyTitle(m_result));
    // Only a result swaps the deciding part for the outcome and Done. After a failure m_result is
    // still empty, so the copy and its disabled choices stay visible above Cancel.
    m_deciding->setVisible(!m_result);
    m_outcome->setVisible(m_result.has_value());
    if (m_result)
        m_outcome->setText(localCopyOutcome(m_inputs, *m_result));
    m_failure->setVisible(m_failed);
    m_decisionButtons->setVisible(!m_result);
    m_done->setVisible(m_result.has_value());
}

void SyncPrivacyLocalReviewView::ask(SyncPrivacyLocalChoice choice)
{
    // Stored before the alert opens, because confirm takes no argument and reads the choice from
    // here. Cancelling the alert leaves it set, which has no effect until a later confirmation,
    // and ask overwrites it first.
    m_choice = choice;
    const QString message
        = QStringLiteral("This applies only if the account and reviewed local copy still match. Cloud data is unchanged.");
    QMessageBox* alert = nullptr;
    if (choice == Choice::keepOnDevice) {
        alert = openQuestion(this, QStringLiteral("Keep this copy on this device?"), message,
            QStringLiteral("Keep on this device"), [this] { confirm(); }, QStringLiteral("Cancel"), [] { });
        // Both alerts give their accepting button the same object name, so it can be found without
        // knowing which choice was made.
        nameButton(alert, QStringLiteral("Keep on this device"), QStringLiteral("sync.privacy.local.confirm"));
    } else {
        alert = openConfirmation(this, QStringLiteral("Remove this device’s copy?"), message,
            QStringLiteral("Remove from this device"), [this] { confirm(); }, QStringLiteral("Cancel"), [] { });
        nameButton(alert, QStringLiteral("Remove from this device"), QStringLiteral("sync.privacy.local.confirm"));
    }
}

void SyncPrivacyLocalReviewView::confirm()
{
    // Lets only the first confirmation through, so the model operation cannot be started twice
    // from one sheet.
    if (m_attempted)
        return;
    m_attempted = true;
    // Disables the choices before the operation starts, not when its answer arrives.
    refresh();
    // All captures are copies or guarded pointers, since the detached task may outlive the sheet.
    // The presentation identifier is taken now so that run can tell later whether the model has
    // moved on.
    auto running = [view = QPointer(this), model = QPointer(model()), inputs = m_inputs, choice = m_choice,
                       presentation = presentation()] { return run(view, model, inputs, choice, presentation); };
    spawnDetached(std::move(running));
}

// Static, with parameters by value, so the suspended coroutine holds its own inputs and reaches
// the sheet only through the guarded pointer. If the model is already gone it ends without an
// answer.
QCoro::Task<void> SyncPrivacyLocalReviewView::run(QPointer<SyncPrivacyLocalReviewView> view, QPointer<SyncModel> model,
    SyncLocalCopyInputs inputs, SyncPrivacyLocalChoice choice, QUuid presentation)
{
    if (!model)
        co_return;
    // Stays false if neither input is set, which answer then reports as a failure.
    bool done = false;
    // The kept copy is tested first here, whereas localCopyOf prefers the other review, so the
    // inputs should hold just one of them; with both, the copy shown might not be the one removed.
    // The choice is not passed on, as this call can only remove.
    if (inputs.keptReview) {
        QCoro::Task<bool> removing = model->removeKeptCopy(*inputs.keptReview);
        done = co_await std::move(removing);
    } else if (inputs.review) {
        QCoro::Task<bool> resolving = model->resolvePrivacyLocal(*inputs.review, choice);
        done = co_await std::move(resolving);
    }
    // Sheet and model may both have been destroyed during the wait, so they are tested again. An
    // answer for an earlier presentation is dropped and the sheet keeps its state.
    if (view && model && model->presentationID() == presentation)
        view->answer(done, choice);
}

// Sets either the result or the failure flag, never both, as confirm lets one attempt through.
void SyncPrivacyLocalReviewView::answer(bool done, SyncPrivacyLocalChoice choice)
{
    if (done)
        m_result = choice;
    else
        m_failed = true;
    refresh();
}

} // namespace cantomelle
