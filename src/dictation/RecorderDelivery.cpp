/*
 * Takes a finished dictation through history and into the destination field, then turns the result
 * into the state text, recovery text and copy popup the user sees. The history commit comes before
 * the insertion, so the words are stored before anything is pasted. Both steps suspend, and after
 * each one the code checks again that the recorder lives, the token holds and the dictation is
 * still the one shown. A late confirmation can raise an unconfirmed outcome afterwards, and
 * concluding frees the session for the next dictation.
 */
#include "dictation/Recorder.h"

#include "dictation/InsertionFailure.h"
#include "dictation/InsertionOutcomeMessage.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

using Stage = DeliveryReceipt::Stage;

const QString kRemovedFromHistory = QStringLiteral("This dictation was removed from history.");

} // namespace

QCoro::Task<void> Recorder::deliver(CaptureResult result, std::optional<Target> target, CancelToken token)
{
    // Becomes null if the recorder is destroyed during a wait, so it is tested before members are
    // touched again.
    QPointer<Recorder> self(this);
    cancelCorrectionLearning();
    const bool hasTarget = target.has_value();
    m_services.diagnostics.recordValue(
        InputDiagnosticEvent::result, result.id, [hasTarget] { return qint64(hasTarget); });

    if (!m_preview.historyKeeps(result)) {
        offerRemovedDictation(result, false);
        co_return;
    }
    m_services.receipt.mark(Stage::historyStarted, result.id);
    const LibraryWriteResult committed = co_await m_services.store.commitDictation(result);
    const bool saved = committed.ok();
    if (!self || token.isCancelled())
        co_return;
    m_services.receipt.mark(Stage::historyFinished, result.id);
    setPreviewText(result.text);
    setPreviewID(result.id, result.createdAt);
    if (!saved)
        setRecovery(result.text, true);
    m_services.receipt.mark(Stage::insertionStarted, result.id);

    // Only the current capture can be stopped here, and only without a target. The insert closure
    // is then not called, and the outcome goes straight to the receipt and the state text.
    if (result.id == m_session.captureID() && !target && m_destination->targetBlockedBySecureInput()) {
        m_services.receipt.mark(Stage::insertionFinished, result.id);
        if (token.isCancelled())
            co_return;
        if (m_preview.previewID() == result.id && m_preview.historyKeeps(result))
            applyInsertionOutcome(result, InsertionOutcome::blockedBySecureInput, saved, false);
        co_return;
    }

    // Stands as the result when there is no insert closure.
    InsertionResult inserted { InsertionOutcome::notAttempted, result.text };
    if (m_closures.insert) {
        QCoro::Task<InsertionResult> inserting = m_closures.insert(result.text, target, m_destination->joiningSpaceFor(result), token);
        inserted = co_await inserting;
    }
    const InsertionOutcome outcome = inserted.outcome;
    if (!self)
        co_return;
    m_services.receipt.mark(Stage::insertionFinished, result.id);
    if (token.isCancelled() || m_preview.previewID() != result.id)
        co_return;
    // Asked a second time because the user may have removed the dictation while the insertion was
    // running.
    if (!m_preview.historyKeeps(result)) {
        offerRemovedDictation(result, outcome == InsertionOutcome::confirmed);
        co_return;
    }
    applyInsertionOutcome(result, outcome, saved, hasTarget);
    // The watch's first look comes on a later turn, after the delivery is concluded.
    startCorrectionLearning(result, target, outcome, saved, inserted.typed);
}

void Recorder::applyInsertionOutcome(
    const CaptureResult& result, InsertionOutcome outcome, bool saved, bool hasTarget)
{
    // Why nothing was put in the field is in the receipt's events, which storing it ends.
    const std::optional<InsertionFailure> failure = outcome == InsertionOutcome::notAttempted
        ? insertionFailureFrom(m_services.receipt.events(result.id))
        : std::nullopt;
    m_stopSide->storeReceipt(result.id, outcome, hasTarget);
    const bool confirmed = outcome == InsertionOutcome::confirmed;
    setDeliveryOutcome(outcome);
    // Confirmed and saved clears the recovery text. Confirmed but unsaved, or saved but
    // unconfirmed, keeps the text with the flag false; only neither confirmed nor saved sets it
    // true.
    setRecovery(confirmed && saved ? std::nullopt : std::optional(result.text), !confirmed && !saved);
    setNeedsCopyPopup(!confirmed);
    setState(failure ? failedInsertionMessage(*failure, saved) : insertionOutcomeMessage(outcome, saved));
}

void Recorder::offerRemovedDictation(const CaptureResult& result, bool inserted)
{
    clearPreview(result.id);
    setState(kRemovedFromHistory);
    // The history no longer takes it, but the words must not be lost with it.
    if (!inserted) {
        setRecovery(result.text, true);
        setNeedsCopyPopup(true);
    }
}

// A different generation means the session fields belong to newer work, so they stay untouched and
// the caller gets false.
bool Recorder::concludeDelivery(const QUuid& generation)
{
    if (m_session.generation() != generation)
        return false;
    setBusy(false);
    m_finishing->cancelCleanup();
    m_session.pendingResult().reset();
    m_session.setCaptureID(std::nullopt);
    m_destination->setTarget(std::nullopt);
    return true;
}

void Recorder::confirmLateInsertion(const QUuid& id, bool saved)
{
    // A second confirmation ends here, since the first has already changed the outcome from
    // unconfirmed.
    if (m_preview.previewID() != id || m_session.deliveryOutcome() != InsertionOutcome::unconfirmed)
        return;
    setDeliveryOutcome(InsertionOutcome::confirmed);
    if (!m_session.requiresRecovery()) {
        setRecovery(std::nullopt, false);
        setNeedsCopyPopup(false);
    }
    // A running recording or cleanup owns the state text, so a late confirmation must not
    // overwrite it.
    if (!m_session.recording() && !m_session.busy())
        setState(insertionOutcomeMessage(InsertionOutcome::confirmed, saved));
}

} // namespace cantomelle
