/*
 * Takes a recognised text through a checkpoint write to the final cleanup callback, or directly to
 * delivery when that write fails. `finish` does the synchronous part: it draws a new generation,
 * settles how the text is to be written, fills a FinalCleanupJob and spawns one task, held in
 * `m_cleanupTask`. The generation travels with the job, so a step that resumes later can tell
 * whether a newer dictation has taken over. The coroutines are static and hold a QPointer because
 * the pipeline may be destroyed while they are suspended.
 */
#include "dictation/FinishingPipeline.h"

#include "dictation/DeliveryReceipt.h"
#include "dictation/DictationDelivery.h"
#include "dictation/DictationDestination.h"
#include "dictation/DictationSession.h"
#include "dictation/LivePreview.h"
#include "dictation/RecognisedCapture.h"
#include "dictation/SpeculationControl.h"
#include "personalize/RecentEmoji.h"
#include "personalize/SanitizedEmojiList.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

const QString kReady = QStringLiteral("Ready");
const QString kFinishing = QStringLiteral("Finishing…");
const QString kPending = QStringLiteral("pending");
const QString kStorageUnavailable = QStringLiteral("original:storageUnavailable");
constexpr qsizetype favoriteEmojiLimit = 12;

} // namespace

FinishingPipeline::FinishingPipeline(const RecorderServices& services, RecorderClosures& closures,
    DictationSession& session, LivePreview& preview, DictationDestination& destination,
    SpeculationControl& speculation, DictationDelivery& delivery)
    : m_services(services), m_closures(closures), m_session(session), m_preview(preview), m_destination(destination),
      m_speculation(speculation), m_delivery(delivery)
{
}

DictationCleaner& FinishingPipeline::cleaner()
{
    if (!m_cleaner)
        m_cleaner = std::make_unique<DictationCleaner>(m_services.languageModel);
    return *m_cleaner;
}

bool FinishingPipeline::concludeDelivery(const QUuid& generation)
{
    // A superseded generation leaves the handle alone, since by then it may hold the task of a
    // newer dictation.
    if (!m_delivery.concludeDelivery(generation))
        return false;
    m_cleanupTask = {};
    return true;
}

void FinishingPipeline::forgetPreparedSession()
{
    if (m_cleaner)
        m_cleaner->clearPrepared();
}

bool FinishingPipeline::finish(const QString& text, const QUuid& id, double createdAt,
    const std::optional<Target>& target, const QString& locale, std::optional<double> recordingSeconds,
    std::optional<CleanupStyle> style, std::optional<RecordingWritingContext> context)
{
    m_services.receipt.mark(DeliveryReceipt::Stage::recognitionReady, id);
    m_cleanupTask.reset();
    m_session.drawGeneration();
    // A copy, because the session's own value changes with the next draw. It is drawn before the
    // blank check, so even a blank text supersedes a delivery still waiting.
    const QUuid generation = m_session.generation();

    // `context` is moved from here on; later steps read `writing.context`.
    const DictationDestination::Writing writing
        = m_destination.writingFor(text, target, locale, style, std::move(context));
    const CleanupStyle cleanupStyle = writing.style;
    const bool isProtected = writing.isProtected;
    const bool literal = writing.literal;
    // Refers into `writing`, which therefore has to live to the end of the method. The steps below
    // use this text and not the `text` parameter.
    const QString& recognised = writing.recognised;

    // Text of only spaces or line breaks counts as blank. Nothing is written or spawned for it,
    // and the session goes back to ready with no capture, target or pending result.
    if (recognised.trimmed().isEmpty()) {
        m_speculation.cancelSpeculativeResult();
        m_session.setBusy(false);
        m_session.setState(kReady);
        m_session.pendingResult().reset();
        m_session.setCaptureID(std::nullopt);
        m_destination.setTarget(std::nullopt);
        forgetPreparedSession();
        return false;
    }

    m_session.beginFinishing(kFinishing);
    const CaptureResult pending = recognisedCapture(id, recognised, createdAt, kPending, locale, recordingSeconds);
    m_session.pendingResult() = pending;
    // QCoro tasks can't be copied, so a shared pointer lets the spawned lambda and the coroutine
    // hold the same write.
    auto checkpoint
        = std::make_shared<QCoro::Task<LibraryWriteResult>>(m_services.store.writeDictationCheckpoint(pending));
    m_preview.setPreviewText(recognised);
    m_preview.setPreviewID(id, createdAt);

    FinalCleanupJob job;
    job.generation = generation;
    job.captureID = id;
    job.isProtected = isProtected;
    job.raw = recognised;
    job.literal = literal;
    job.style = cleanupStyle;
    job.locale = locale;
    // Protected words skip the stored words and snippets, so `job.text` equals `job.raw`.
    // Otherwise `raw` keeps what was recognised and `text` carries the replacements.
    if (isProtected) {
        job.text = recognised;
    } else {
        const WordsAndSnippets stored = m_services.store.applyWordsAndSnippets(recognised, locale);
        job.text = stored.text;
        job.snippet = stored.snippet;
    }
    job.takeBacks = m_destination.cleanupDictionary(locale);
    job.writingContext = writing.context;
    if (writing.context.surface == WritingSurface::social && m_destination.capturedSocialEmojis())
        job.favoriteEmojis = sanitizedEmojiList(recentEmoji(m_services.defaults), favoriteEmojiLimit);
    job.createdAt = createdAt;
    job.recordingSeconds = recordingSeconds;
    job.target = target;

    // Asked only now because it reads the job filled in above.
    job.editing = m_speculation.finalEditing(job);

    // Without an editor, a cleanup made while the user spoke may still serve the final text.
    const SpeculativeResult::Key key { id, recognised, job.text, cleanupStyle, locale };
    if (!job.snippet && !isProtected && !literal && !job.editing)
        job.speculative = m_speculation.reusableSpeculativeResult(key);
    // Whatever was not taken into the job is cancelled, so no speculative work runs on beside the
    // final cleanup.
    if (!job.speculative)
        m_speculation.cancelSpeculativeResult();

    // The job is moved into the task, so nothing after this may read it. `pending` is a copy; the
    // session keeps its own.
    m_cleanupTask = spawn([self = QPointer<FinishingPipeline>(this), checkpoint, pending, job = std::move(job)](
                              CancelToken token) -> QCoro::Task<void> {
        co_await cleanAfterCheckpoint(self, checkpoint, pending, job, token);
    });
    return true;
}

QCoro::Task<void> FinishingPipeline::cleanAfterCheckpoint(QPointer<FinishingPipeline> self,
    std::shared_ptr<QCoro::Task<LibraryWriteResult>> checkpoint, CaptureResult pending, FinalCleanupJob job,
    CancelToken token)
{
    const LibraryWriteResult checkpointed = co_await *checkpoint;
    // The pipeline can be destroyed or the task cancelled during the write, so both are checked
    // before `self` is used.
    if (!self || token.isCancelled())
        co_return;
    if (!checkpointed) {
        self->m_speculation.cancelSpeculativeResult();
        pending.cleanupState = kStorageUnavailable;
        co_await deliverUncleaned(self, job.generation, std::move(pending), job.target, token);
        co_return;
    }
    // The limit counts from here, after the checkpoint: a write that ends at second 10 gives a
    // deadline of second 14.
    job.deadline = clock().now() + finalCleanupDeadline;
    // A copy of the callback, so it outlives the pipeline or a replacement by `setFinalCleanup`
    // while it is suspended.
    if (const auto run = self->m_finalCleanup)
        co_await run(std::move(job), token);
}

QCoro::Task<void> FinishingPipeline::deliverUncleaned(
    QPointer<FinishingPipeline> self, QUuid generation, CaptureResult result, std::optional<Target> target, CancelToken token)
{
    if (!self || token.isCancelled() || self->m_session.generation() != generation)
        co_return;
    QCoro::Task<void> delivering = self->m_delivery.deliver(std::move(result), std::move(target), token);
    co_await delivering;
    // The order matters: `self` may be gone after the wait, and `concludeDelivery` has to run even
    // when a cleanup override is set. Only the dropping of the prepared session depends on the
    // override.
    if (self && self->concludeDelivery(generation) && !self->m_closures.cleanupOverride)
        self->forgetPreparedSession();
}

} // namespace cantomelle
