#include "livecleanup/live/LiveCleanup.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/EnglishLocale.h"
#include "livecleanup/live/TailSourceText.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

bool LiveCleanup::runTailCleanup(const QUuid& generation)
{
    if (m_tailJob || m_tailPasses >= tailJobsPerDictation || !m_dictation.recording())
        return false;
    const std::optional<QUuid> captureID = m_dictation.captureID();
    if (m_dictation.generation() != generation || !captureID || m_dictation.hasInjectedEditor())
        return false;
    // On a route that allows the cloud, pieces of finished sentences would go to the
    // contextual editor, which comes with the account; a route that keeps its edits on the
    // device cleans nothing while the user speaks.
    if (m_dictation.editingRoute())
        return false;
    if (m_dictation.literalDestination())
        return false;
    const CleanupStyle style = m_dictation.captureCleanupStyle();
    const QString locale = m_dictation.captureLocale();
    if (!isTailStyle(style))
        return false;

    const QString settled = m_dictation.settledText();
    if (wordPattern().countMatches(settled) < settledWordsNeeded)
        return false;
    const WordsAndSnippets applied = m_dictation.applyWordsAndSnippets(settled, locale);
    if (applied.snippet)
        return false;
    const std::optional<QString> prepared
        = tailSourceText(applied.text, style, locale, m_dictation.cleanupDictionary());
    if (!prepared)
        return false;
    if (!tailBelongsTo(*captureID, style, locale))
        m_tail = TailCleanup { *captureID, style, locale, {}, {}, {} };
    const std::optional<QString> piece = m_tail->pendingPiece(*prepared);
    if (!piece || wordPattern().countMatches(*piece) < pieceWordsNeeded)
        return false;

    ++m_tailPasses;
    TailJob job { *captureID, *piece, *prepared, style, locale, isEnglishLocale(locale),
        m_dictation.cleanupOverride() };
    m_tailJob = spawn([self = QPointer<LiveCleanup>(this), job = std::move(job)](
                          CancelToken token) { return runTailEdit(self, job, token); });
    return true;
}

QCoro::Task<void> LiveCleanup::runTailEdit(QPointer<LiveCleanup> self, TailJob job, CancelToken token)
{
    const std::optional<CleanupOutcome> outcome = co_await cleanTailPiece(self, job, token);
    if (!self)
        co_return;
    if (outcome)
        self->acceptTailOutcome(job, *outcome, token);
    self->endTailJob(job.captureID);
}

QCoro::Task<std::optional<CleanupOutcome>> LiveCleanup::cleanTailPiece(
    QPointer<LiveCleanup> self, const TailJob& job, CancelToken token)
{
    if (job.cleanupOverride) {
        try {
            co_return co_await job.cleanupOverride(job.piece, job.style, job.locale);
        } catch (const Cancelled&) {
            co_return std::nullopt;
        }
    }
    if (!self || !co_await self->m_dictation.cleaner().waitUntilIdle(cleanerIdleWait, token))
        co_return std::nullopt;
    if (!self || !co_await self->m_dictation.speculativeCleaner().waitUntilIdle(cleanerIdleWait, token) || !self
        || token.isCancelled())
        co_return std::nullopt;
    OnDeviceCleaner& speculativeCleaner = self->m_dictation.speculativeCleaner();
    speculativeCleaner.prewarm(job.style, job.locale, false);
    co_return co_await speculativeCleaner.run(job.piece, job.style, job.locale, tailCleanLimit, std::nullopt, token);
}

void LiveCleanup::acceptTailOutcome(const TailJob& job, const CleanupOutcome& outcome, const CancelToken& token)
{
    if (token.isCancelled() || m_dictation.captureID() != job.captureID
        || !tailBelongsTo(job.captureID, job.style, job.locale))
        return;
    if (outcome.state == u"cleaned"_s)
        m_tail->acceptCleanedPiece(job.prepared, job.piece, outcome.text, job.english);
}

bool LiveCleanup::tailBelongsTo(const QUuid& captureID, CleanupStyle style, const QString& locale) const
{
    return m_tail && m_tail->captureID == captureID && m_tail->style == style && m_tail->locale == locale;
}

void LiveCleanup::endTailJob(const QUuid& captureID)
{
    if (m_dictation.captureID() == captureID)
        m_tailJob.reset();
}

void LiveCleanup::resetTail()
{
    m_tailJob.reset();
    m_tail.reset();
    m_tailPasses = 0;
}

} // namespace cantomelle
