/*
 * Takes a finished dictation from the library to the text field and publishes how that went
 * through the session. The delivery coroutine waits twice, for the store commit and for the
 * insertion, and after each wait checks that this object still exists and the delivery was not
 * cancelled. An attempted or blocked insertion ends in one shared step that stores the receipt and
 * sets outcome, recovery text, popup and status, while a dictation gone from the history takes a
 * separate path. Later events, such as a late confirmation or a delayed save, adjust the outcome
 * and recovery text left in the session and are matched to it by the preview's ID.
 */
#include "dictation/DictationDelivery.h"

#include "dictation/CapturePerformance.h"
#include "dictation/CorrectionFollowUp.h"
#include "dictation/DeliveryReceipt.h"
#include "dictation/DictationDestination.h"
#include "dictation/DictationSession.h"
#include "dictation/InsertionFailure.h"
#include "dictation/InsertionOutcomeMessage.h"
#include "dictation/LivePreview.h"
#include "dictation/MicrophoneCapture.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"

#include <QPointer>

namespace cantomelle {

namespace {

using Stage = DeliveryReceipt::Stage;

const QString kRemovedFromHistory = QStringLiteral("This dictation was removed from history.");

} // namespace

// The collaborators are kept as references, so they must outlive this object and any delivery
// still waiting.
DictationDelivery::DictationDelivery(const RecorderServices& services, RecorderClosures& closures,
    DictationSession& session, LivePreview& preview, DictationDestination& destination, MicrophoneCapture& microphone,
    CorrectionFollowUp& corrections)
    : m_services(services), m_closures(closures), m_session(session), m_preview(preview), m_destination(destination),
      m_microphone(microphone), m_corrections(corrections)
{
}

QCoro::Task<void> DictationDelivery::deliver(CaptureResult result, std::optional<Target> target, CancelToken token)
{
    // Turns null if this object is destroyed during a wait. After each co_await it must be tested
    // before any member is used.
    QPointer<DictationDelivery> self(this);
    m_corrections.cancel();
    const bool hasTarget = target.has_value();
    m_services.diagnostics.recordValue(
        InputDiagnosticEvent::result, result.id, [hasTarget] { return qint64(hasTarget); });

    // Removed before the save: nothing is committed or inserted, so the words go straight to the
    // copy offer.
    if (!m_preview.historyKeeps(result)) {
        offerRemovedDictation(result, false);
        co_return;
    }
    m_services.receipt.mark(Stage::historyStarted, result.id);
    const LibraryWriteResult committed = co_await m_services.store.commitDictation(result);
    // A failed save does not stop the insertion. The flag is carried along to choose the recovery
    // rule and the status text.
    const bool saved = committed.ok();
    // A cancellation seen here leaves a committed entry in the store, but preview, session and
    // field stay untouched.
    if (!self || token.isCancelled())
        co_return;
    m_services.receipt.mark(Stage::historyFinished, result.id);
    m_preview.setPreviewText(result.text.toString());
    m_preview.setPreviewID(result.id, result.createdAt);
    // The words are put on offer before the insertion is awaited, so they can be recovered while
    // it runs or if it is cancelled.
    if (!saved)
        m_session.setRecovery(result.text.toString(), true);
    m_services.receipt.mark(Stage::insertionStarted, result.id);

    // The block flag describes the capture in progress, so it counts only for a result with that
    // ID and no target. The insert closure is then not called at all.
    if (result.id == m_session.captureID() && !target && m_destination.targetBlockedBySecureInput()) {
        m_services.receipt.mark(Stage::insertionFinished, result.id);
        if (token.isCancelled())
            co_return;
        if (m_preview.previewID() == result.id && m_preview.historyKeeps(result))
            applyInsertionOutcome(result, InsertionOutcome::blockedBySecureInput, saved, false);
        co_return;
    }

    // Stands as the result when no insert closure is set: not attempted, with the whole text.
    InsertionResult inserted { InsertionOutcome::notAttempted, result.text.toString() };
    if (m_closures.insert) {
        // The joining space depends on the current capture and its route, so it is worked out
        // here, before the coroutine waits.
        QCoro::Task<InsertionResult> inserting = m_closures.insert(result.text.toString(), target, m_destination.joiningSpaceFor(result), token);
        inserted = co_await inserting;
    }
    const InsertionOutcome outcome = inserted.outcome;
    if (!self)
        co_return;
    m_services.receipt.mark(Stage::insertionFinished, result.id);
    // A different preview ID means another dictation has taken over the display, and this outcome
    // must not overwrite its state.
    if (token.isCancelled() || m_preview.previewID() != result.id)
        co_return;
    // The history is asked again because the entry can be removed during the insertion. Only a
    // confirmed insertion counts as inserted; after an unconfirmed one the words are still offered
    // for copying.
    if (!m_preview.historyKeeps(result)) {
        offerRemovedDictation(result, outcome == InsertionOutcome::confirmed);
        co_return;
    }
    applyInsertionOutcome(result, outcome, saved, hasTarget);
    // The watch's first look comes on a later turn, after the delivery is concluded.
    m_corrections.start(result, target, outcome, inserted.typed, [self, id = result.id, saved] {
        if (self)
            self->confirmLateInsertion(id, saved);
    });
}

void DictationDelivery::applyInsertionOutcome(
    const CaptureResult& result, InsertionOutcome outcome, bool saved, bool hasTarget)
{
    // Why nothing was put in the field is in the receipt's events, which storing it ends.
    const std::optional<InsertionFailure> failure = outcome == InsertionOutcome::notAttempted
        ? insertionFailureFrom(m_services.receipt.events(result.id))
        : std::nullopt;
    storeReceipt(result.id, outcome, hasTarget);
    const bool confirmed = outcome == InsertionOutcome::confirmed;
    m_session.setDeliveryOutcome(outcome);
    // Text stays on offer unless the insertion is confirmed and saved. It is required only when
    // both failed: confirmed but unsaved gives text that is optional, unconfirmed and unsaved
    // gives text that is required.
    m_session.setRecovery(confirmed && saved ? std::nullopt : std::optional(result.text.toString()), !confirmed && !saved);
    m_session.setNeedsCopyPopup(!confirmed);
    // A specific failure exists only for an insertion that was not attempted and whose events
    // explain it; otherwise the general message for the outcome is used.
    m_session.setState(failure ? failedInsertionMessage(*failure, saved) : insertionOutcomeMessage(outcome, saved));
}

void DictationDelivery::offerRemovedDictation(const CaptureResult& result, bool inserted)
{
    m_preview.clearPreview(result.id);
    m_session.setState(kRemovedFromHistory);
    // The history no longer takes it, but the words must not be lost with it.
    if (!inserted) {
        // Required, because neither the history nor the field is known to hold the words.
        m_session.setRecovery(result.text.toString(), true);
        m_session.setNeedsCopyPopup(true);
    }
}

bool DictationDelivery::concludeDelivery(const QUuid& generation)
{
    // A newer start has drawn its own generation, and clearing busy or the target now would break
    // that dictation.
    if (m_session.generation() != generation)
        return false;
    m_session.setBusy(false);
    m_session.pendingResult().reset();
    // Runs the capture-ended callback, which therefore sees a session that is no longer busy and
    // has no pending result.
    m_session.setCaptureID(std::nullopt);
    m_destination.setTarget(std::nullopt);
    return true;
}

void DictationDelivery::confirmLateInsertion(const QUuid& id, bool saved)
{
    // Only an unconfirmed outcome of the dictation still in the preview can be raised to
    // confirmed.
    if (m_preview.previewID() != id || m_session.deliveryOutcome() != InsertionOutcome::unconfirmed)
        return;
    m_session.setDeliveryOutcome(InsertionOutcome::confirmed);
    // A required recovery means the save failed, so the text stays on offer even though it reached
    // the field. releaseRecoveryOnceSaved drops it when the file holds the dictation.
    if (!m_session.requiresRecovery()) {
        m_session.setRecovery(std::nullopt, false);
        m_session.setNeedsCopyPopup(false);
    }
    // The status line of a dictation now recording or finishing is left alone.
    if (!m_session.recording() && !m_session.busy())
        m_session.setState(insertionOutcomeMessage(InsertionOutcome::confirmed, saved));
}

void DictationDelivery::releaseRecoveryOnceSaved()
{
    const std::optional<QUuid>& id = m_preview.previewID();
    if (!m_session.requiresRecovery() || !id || !m_services.store.fileHoldsDictation(*id))
        return;
    // As if the first save had worked: a confirmed insertion leaves nothing on offer.
    if (m_session.deliveryOutcome() == InsertionOutcome::confirmed) {
        m_session.setRecovery(std::nullopt, false);
        m_session.setNeedsCopyPopup(false);
        return;
    }
    // Without a confirmed insertion the user may still need to paste the words, so the text stays
    // and only the requirement is lifted.
    m_session.setRecovery(m_session.recoveryText(), false);
    // A status line still saying the history did not keep it is put right.
    const InsertionOutcome outcome = m_session.deliveryOutcome();
    // Compared with the exact unsaved message, so any other status shown since then is kept.
    if (!m_session.recording() && !m_session.busy() && m_session.state() == insertionOutcomeMessage(outcome, false))
        m_session.setState(insertionOutcomeMessage(outcome, true));
}

void DictationDelivery::storeReceipt(const QUuid& id, InsertionOutcome outcome, bool hasTarget)
{
    // Nothing is stored when the receipt yields no serialized form for this ID.
    if (auto receipt = m_services.receipt.serialized(id, outcome, hasTarget, m_microphone.capturePerformance().get()))
        DeliveryReceipt::store(std::move(*receipt), m_services.defaults, clock().date());
}

} // namespace cantomelle
