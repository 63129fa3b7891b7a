/*
 * Cleans the settled front of the live text, one piece at a time, while the user still speaks.
 * runTailCleanup picks the piece and freezes its inputs in a TailJob; the spawned runTailEdit has
 * it cleaned and lets acceptTailOutcome add the result to m_tail, which finishTail later reads at
 * Stop. The handle m_tailJob admits one job at a time, so endTailJob must clear it before another
 * pass can start one.
 */
#include "livecleanup/live/LiveCleanup.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/EnglishLocale.h"
#include "cleanup/RulePasses.h"
#include "dictation/EmailShape.h"
#include "livecleanup/live/TailSourceText.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

// The state editPiece reports for a successful cloud edit. finishTail compares with the same text
// spelled out again, so the two must change together.
const QString kCloudEdited = u"contextual:cloud:edited"_s;

} // namespace

// The conditions that need no text come first, since this runs with each pass of the loop. A pass
// that returns false has not counted against the limit.
bool LiveCleanup::runTailCleanup(const QUuid& generation)
{
    const std::optional<RecordingEditingRoute>& route = m_dictation.editingRoute();
    const bool cloudRoute = route && route->permission == EditingPermission::cloudAllowed;
    const int limit = cloudRoute ? cloudTailJobsPerDictation : tailJobsPerDictation;
    if (m_tailJob || m_tailPasses >= limit || !m_dictation.recording())
        return false;
    const std::optional<QUuid> captureID = m_dictation.captureID();
    if (m_dictation.generation() != generation || !captureID || m_dictation.hasInjectedEditor())
        return false;
    // A route that keeps its edits on the device cleans nothing while the user speaks.
    if (route && !cloudRoute)
        return false;
    if (m_dictation.literalDestination())
        return false;
    const CleanupStyle style = m_dictation.captureCleanupStyle();
    const QString locale = m_dictation.captureLocale();
    if (!isTailStyle(style))
        return false;

    const QString settled = m_dictation.settledText();
    // With 23 settled words the pass ends here; with 24 it goes on.
    if (wordPattern().countMatches(settled) < settledWordsNeeded)
        return false;
    const WordsAndSnippets applied = m_dictation.applyWordsAndSnippets(settled, locale);
    if (applied.snippet)
        return false;
    const std::optional<QString> prepared
        = tailSourceText(applied.text, style, locale, m_dictation.cleanupDictionary());
    if (!prepared)
        return false;
    // A record made for another capture, style or locale is replaced by an empty one, so that a
    // cleaned front is never joined to text it does not belong to.
    if (!tailBelongsTo(*captureID, style, locale))
        m_tail = TailCleanup { *captureID, style, locale, {}, {}, {} };
    // Only finished sentences leave the device while the user speaks.
    const std::optional<QString> piece = cloudRoute ? m_tail->settledPiece(*prepared) : m_tail->pendingPiece(*prepared);
    // A piece of seven words is left alone and not remembered, so a later pass can offer it again
    // with more words behind it.
    if (!piece || wordPattern().countMatches(*piece) < pieceWordsNeeded)
        return false;

    std::optional<CloudTailContext> cloud;
    if (cloudRoute) {
        // The record moves on only when an edit is accepted. After a refused one the next pass
        // would find the same piece, and without this test it could spend all six cloud jobs on
        // it.
        if (m_lastCloudSegment == *piece)
            return false;
        m_lastCloudSegment = *piece;
        const RecordingWritingContext context = cloudTailWritingContext(style);
        // Kept from the first cloud job, so that every later piece is edited with the same surface
        // and tone.
        m_cloudTailContext = context;
        cloud = CloudTailContext { *route, context, route->dictionaryFor(m_dictation.dictionaryWords()) };
    }

    // Counted at the start, whatever becomes of the job.
    ++m_tailPasses;
    TailJob job { *captureID, *piece, *prepared, style, locale, isEnglishLocale(locale),
        m_dictation.cleanupOverride(), std::move(cloud) };
    // The lambda hands copies to runTailEdit, whose frame then owns the job; cleanTailPiece can
    // therefore take it by reference across its waits.
    m_tailJob = spawn([self = QPointer<LiveCleanup>(this), job = std::move(job)](
                          CancelToken token) { return runTailEdit(self, job, token); });
    return true;
}

QCoro::Task<void> LiveCleanup::runTailEdit(QPointer<LiveCleanup> self, TailJob job, CancelToken token)
{
    const std::optional<CleanupOutcome> outcome = co_await cleanTailPiece(self, job, token);
    // The object may have been destroyed during the edit.
    if (!self)
        co_return;
    if (outcome)
        self->acceptTailOutcome(job, *outcome, token);
    // Must follow the acceptance: dropping the handle is also how a job is cancelled, and
    // acceptTailOutcome refuses a cancelled token. It runs after a missing outcome too, or no
    // further job could start.
    self->endTailJob(job.captureID);
}

// The first job's context wins. Otherwise a context captured without automatic choice is taken
// whole; failing that, the surface follows the style and only the tone comes from the capture.
RecordingWritingContext LiveCleanup::cloudTailWritingContext(CleanupStyle style)
{
    if (m_cloudTailContext)
        return *m_cloudTailContext;
    const std::optional<RecordingWritingContext> captured = m_dictation.capturedWritingContext();
    if (!m_dictation.captureAutomatic() && captured)
        return *captured;
    return { surfaceForStyle(style), captured ? captured->tone : WritingTone::preserve, false };
}

// Static and given everything by value, so it needs no live LiveCleanup. Unless the edit
// succeeded, the outcome carries the piece unchanged, so callers must judge by its state and not
// by its text.
QCoro::Task<CleanupOutcome> LiveCleanup::editPiece(
    QString piece, CloudTailContext cloud, QString locale, bool english, CancelToken token)
{
    if (!cloud.dictionary)
        co_return CleanupOutcome { piece, u"original:contextual:dictionaryInvalid"_s, 0, std::nullopt, std::nullopt };
    const std::shared_ptr<ContextualEditor> editor = cloud.route.editor;
    ContextualEditingRequest request;
    request.id = QUuid::createUuid();
    request.original = piece;
    // The repaired text goes only into the request; an edit that fails still returns the piece as
    // it came.
    if (editor->location() == EditingLocation::onDevice && english)
        request.original = fixPluralSubjectVerb(fixWeekdayExcuseMe(piece));
    request.surface = cloud.context.surface;
    request.tone = cloud.context.tone;
    request.locale = locale;
    request.dictionary = std::move(*cloud.dictionary);
    QCoro::Task<ContextualEditingOutcome> editing
        = editor->edit(std::move(request), cloud.route.permission, cloudEditLimit, token);
    const ContextualEditingOutcome outcome = co_await editing;
    const QString key = provenanceKey(outcome.state, editor->location());
    co_return CleanupOutcome { outcome.state == ContextualEditingOutcome::State::edited ? outcome.text : piece, key, 0,
        std::nullopt, std::nullopt };
}

// The cloud context is looked at first, so a cloud job never reaches an injected cleanup. None
// means there is nothing to accept.
QCoro::Task<std::optional<CleanupOutcome>> LiveCleanup::cleanTailPiece(
    QPointer<LiveCleanup> self, const TailJob& job, CancelToken token)
{
    if (job.cloud) {
        QCoro::Task<CleanupOutcome> editing = editPiece(job.piece, *job.cloud, job.locale, job.english, token);
        co_return co_await editing;
    }
    if (job.cleanupOverride) {
        try {
            co_return co_await job.cleanupOverride(job.piece, job.style, job.locale);
        } catch (const Cancelled&) {
            co_return std::nullopt;
        }
    }
    // Both cleaners must be idle, though only the speculative one does the work; the two waits can
    // take 0.6 s together. The object is tested again after each, as it may go meanwhile.
    if (!self || !co_await self->m_dictation.cleaner().waitUntilIdle(cleanerIdleWait, token))
        co_return std::nullopt;
    if (!self || !co_await self->m_dictation.speculativeCleaner().waitUntilIdle(cleanerIdleWait, token) || !self
        || token.isCancelled())
        co_return std::nullopt;
    OnDeviceCleaner& speculativeCleaner = self->m_dictation.speculativeCleaner();
    speculativeCleaner.prewarm(job.style, job.locale, false);
    co_return co_await speculativeCleaner.run(job.piece, job.style, job.locale, tailCleanLimit, std::nullopt, token);
}

// A late result counts only while its capture is current and the record still matches. Any state
// but the expected one leaves the record as it was.
void LiveCleanup::acceptTailOutcome(const TailJob& job, const CleanupOutcome& outcome, const CancelToken& token)
{
    if (token.isCancelled() || m_dictation.captureID() != job.captureID
        || !tailBelongsTo(job.captureID, job.style, job.locale))
        return;
    if (job.cloud) {
        if (outcome.state == kCloudEdited)
            m_tail->acceptEditedPiece(job.prepared, job.piece, outcome.text);
    } else if (outcome.state == u"cleaned"_s) {
        m_tail->acceptCleanedPiece(job.prepared, job.piece, outcome.text, job.english);
    }
}

bool LiveCleanup::tailBelongsTo(const QUuid& captureID, CleanupStyle style, const QString& locale) const
{
    return m_tail && m_tail->captureID == captureID && m_tail->style == style && m_tail->locale == locale;
}

// The capture is compared so that a job ending late cannot drop the handle of the next dictation's
// job.
void LiveCleanup::endTailJob(const QUuid& captureID)
{
    if (m_dictation.captureID() == captureID)
        m_tailJob.reset();
}

// These go together: a pass count left behind would shorten the next dictation's allowance, and an
// old context would set its tone.
void LiveCleanup::resetTail()
{
    m_tailJob.reset();
    m_tail.reset();
    m_tailPasses = 0;
    m_cloudTailContext.reset();
    m_lastCloudSegment.reset();
}

} // namespace cantomelle
