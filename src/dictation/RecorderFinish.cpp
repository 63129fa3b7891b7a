/*
 * Turns recognised text into a stored checkpoint and a cleanup job, then runs the final cleanup
 * or, if the checkpoint fails, delivers the text uncleaned. The new generation drawn at the start
 * makes waits from earlier work give up. The cleanup task awaits the checkpoint first, so cleaning
 * starts only once the raw words are stored. A cleanup made during speech is reused when its key
 * fits and is cancelled otherwise.
 */
#include "dictation/Recorder.h"

#include "cleanup/SettledText.h"
#include "dictation/PreviewTextChecks.h"
#include "dictation/RecognisedCapture.h"
#include "runtime/Clock.h"
#include "runtime/Text.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

const QString kReady = QStringLiteral("Ready");
const QString kFinishing = QStringLiteral("Finishing…");
const QString kPending = QStringLiteral("pending");
const QString kStorageUnavailable = QStringLiteral("original:storageUnavailable");

} // namespace

// Returns false when nothing but whitespace was recognised, after putting the session back to
// ready; true means a cleanup task now owns the dictation.
bool Recorder::finish(const QString& text, const QUuid& id, double createdAt, const std::optional<Target>& target,
    const QString& locale, std::optional<double> recordingSeconds, std::optional<CleanupStyle> style,
    std::optional<RecordingWritingContext> context)
{
    m_services.receipt.mark(DeliveryReceipt::Stage::recognitionReady, id);
    // The earlier task is stopped before the new generation is drawn, so two final cleanups do not
    // compete for the session.
    m_cleanupTask.reset();
    m_session.drawGeneration();
    const QUuid generation = m_session.generation();

    const DictationDestination::Writing writing
        = m_destination->writingFor(text, target, locale, style, std::move(context));
    const CleanupStyle cleanupStyle = writing.style;
    const bool isProtected = writing.isProtected;
    const bool literal = writing.literal;
    const QString& recognised = writing.recognised;

    if (recognised.trimmed().isEmpty()) {
        cancelSpeculativeResult();
        setBusy(false);
        setState(kReady);
        m_session.pendingResult().reset();
        m_session.setCaptureID(std::nullopt);
        m_destination->setTarget(std::nullopt);
        forgetPreparedSession(m_cleaner);
        return false;
    }

    m_session.beginFinishing(kFinishing);
    const CaptureResult pending = recognisedCapture(id, recognised, createdAt, kPending, locale, recordingSeconds);
    m_session.pendingResult() = pending;
    // Begun here and awaited in the cleanup task, so the preview can show the words without
    // waiting for the store.
    auto checkpoint
        = std::make_shared<QCoro::Task<LibraryWriteResult>>(m_services.store.writeDictationCheckpoint(pending));
    setPreviewText(recognised);
    setPreviewID(id, createdAt);

    FinalCleanupJob job;
    job.generation = generation;
    job.captureID = id;
    job.isProtected = isProtected;
    job.raw = recognised;
    job.literal = literal;
    job.style = cleanupStyle;
    job.locale = locale;
    if (isProtected) {
        // Protected text skips the stored words and snippets and goes on exactly as recognised.
        job.text = recognised;
    } else {
        const WordsAndSnippets stored = m_services.store.applyWordsAndSnippets(recognised, locale);
        job.text = stored.text;
        job.snippet = stored.snippet;
    }
    job.takeBacks = cleanupDictionary(locale);
    job.writingContext = writing.context;
    job.createdAt = createdAt;
    job.recordingSeconds = recordingSeconds;
    job.target = target;

    // Without an editor, a cleanup made while the user spoke may still serve the final text.
    const SpeculativeResult::Key key { id, recognised, job.text, cleanupStyle, locale };
    // A snippet, protected text or literal text rules out reuse, and the cancel below then ends
    // the held cleanup.
    if (!job.snippet && !isProtected && !literal)
        job.speculative = reusableSpeculativeResult(key);
    if (!job.speculative)
        cancelSpeculativeResult();

    m_cleanupTask = spawn([self = QPointer<Recorder>(this), checkpoint, pending, job = std::move(job)](
                              CancelToken token) -> QCoro::Task<void> {
        co_await cleanAfterCheckpoint(self, checkpoint, pending, job, token);
    });
    return true;
}

QCoro::Task<void> Recorder::cleanAfterCheckpoint(QPointer<Recorder> self,
    std::shared_ptr<QCoro::Task<LibraryWriteResult>> checkpoint, CaptureResult pending, FinalCleanupJob job,
    CancelToken token)
{
    const LibraryWriteResult checkpointed = co_await *checkpoint;
    if (!self || token.isCancelled())
        co_return;
    // The delivery still goes ahead without the checkpoint; the cleanup state records that storage
    // was the reason for the uncleaned text.
    if (!checkpointed) {
        self->cancelSpeculativeResult();
        pending.cleanupState = kStorageUnavailable;
        co_await deliverUncleaned(self, job.generation, std::move(pending), job.target, token);
        co_return;
    }
    // Counted from after the checkpoint, so a slow write does not use up the cleanup's time.
    job.deadline = clock().now() + finalCleanupDeadline;
    if (const auto run = self->m_cleanup.finalCleanup)
        co_await run(self, std::move(job), token);
}

// An equal key gives the held task itself. A key that differs only by a closing mark gives a new
// task that waits for the held one and fits the mark to its outcome. Anything else gives null.
std::shared_ptr<TaskHandle<CleanupOutcome>> Recorder::reusableSpeculativeResult(const SpeculativeResult::Key& key)
{
    const auto& held = m_speculation.key;
    const auto task = m_speculation.task;
    if (!held || !task)
        return nullptr;
    if (*held == key)
        return task;
    // Held raw "see you soon" against a final "see you soon." passes if id, style and locale agree
    // and the prepared text is equal or gains only the mark too; the mark is then ".".
    const bool endMarkOnly = held->id == key.id && held->style == key.style && held->locale == key.locale
        && addsOnlyEndMark(held->raw, key.raw)
        && (textEquals(key.text, held->text) || addsOnlyEndMark(held->text, key.text));
    if (!endMarkOnly)
        return nullptr;
    const QString endMark = key.raw.right(1);
    return std::make_shared<TaskHandle<CleanupOutcome>>(spawn([task, endMark]() -> QCoro::Task<CleanupOutcome> {
        co_return splitSettledText(co_await task->value(), endMark);
    }));
}

void Recorder::cancelSpeculativeResult()
{
    m_speculation.cancel();
}

// The generation is checked before delivering and again by concludeDelivery, so the prepared
// session is forgotten only if no newer dictation has begun, and not when a cleanup override is
// set.
QCoro::Task<void> Recorder::deliverUncleaned(
    QPointer<Recorder> self, QUuid generation, CaptureResult result, std::optional<Target> target, CancelToken token)
{
    if (!self || token.isCancelled() || self->m_session.generation() != generation)
        co_return;
    co_await self->deliver(std::move(result), std::move(target), token);
    if (self && self->concludeDelivery(generation) && !self->m_closures.cleanupOverride)
        forgetPreparedSession(self->m_cleaner);
}

bool Recorder::concludeDelivery(const QUuid& generation)
{
    if (m_session.generation() != generation)
        return false;
    setBusy(false);
    // deliverUncleaned reaches this from inside the cleanup task, so the handle is let go here,
    // not cancelled.
    m_cleanupTask = {};
    m_session.pendingResult().reset();
    m_session.setCaptureID(std::nullopt);
    m_destination->setTarget(std::nullopt);
    return true;
}

} // namespace cantomelle
