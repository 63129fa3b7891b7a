/*
 * Finishes a dictation at Stop by cleaning only what follows the front already cleaned while
 * speaking. finishTail first settles the running job, then reads the tail record, cleans the rest
 * by cloud editor or on the device, and joins the two. Each doubt returns none instead of a
 * partial text. The wait must precede the reading of the record, since the job may still extend
 * it.
 */
#include "livecleanup/live/LiveCleanup.h"

#include "cleanup/EditCheck.h"
#include "cleanup/EnglishLocale.h"
#include "livecleanup/live/TailSourceText.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

// Rounds to whole microseconds before cutting to milliseconds, so a difference of 0.0129999999 s
// gives 13 and not 12, while 0.0139 s also gives 13.
qint64 millisecondsSince(Seconds start)
{
    return std::llround((clock().now() - start).count() * 1e6) / 1000;
}

} // namespace

QCoro::Task<std::optional<CleanupOutcome>> LiveCleanup::finishTail(QUuid captureID, QString finalText,
    CleanupStyle style, QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline,
    CancelToken token, std::optional<CloudTailContext> cloud)
{
    if (!isTailStyle(style) || !m_tail)
        co_return std::nullopt;
    const Seconds start = clock().now();
    const QPointer<LiveCleanup> self(this);
    if (cloud) {
        // The job's edit has its own limit; then the editor may still drain an abandoned call.
        co_await awaitTailJob();
        QCoro::Task<void> idle = waitForEditorIdle(cloud->route.editor, token);
        co_await idle;
        if (!self || token.isCancelled())
            co_return std::nullopt;
    } else if (!co_await awaitTailJobAtStop(deadline, token) || !self) {
        co_return std::nullopt;
    }

    // The job may have accepted a last piece while it was waited for.
    if (!tailBelongsTo(captureID, style, locale) || m_tail->cleaned.isEmpty())
        co_return std::nullopt;
    // A copy, because m_tail or the whole object may go during the edit; after it only locals are
    // used.
    const TailCleanup record = *m_tail;
    // The live text went through the same preparation, which makes the record comparable with the
    // final text.
    const std::optional<QString> prepared = tailSourceText(finalText, style, locale, takeBacks);
    if (!prepared)
        co_return std::nullopt;
    const std::optional<QString> rest = record.pendingPiece(*prepared);
    // The deadline binds the device route alone; a cloud edit has its own limit.
    if (!rest || (!cloud && clock().now() >= deadline))
        co_return std::nullopt;

    std::optional<CleanupOutcome> outcome;
    if (cloud) {
        QCoro::Task<CleanupOutcome> editing = editPiece(*rest, *cloud, locale, isEnglishLocale(locale), token);
        outcome = co_await editing;
    } else {
        outcome = co_await cleanRestAtStop(*rest, style, locale, takeBacks, deadline, token);
    }
    const QString accepted = cloud ? u"contextual:cloud:edited"_s : u"cleaned"_s;
    // A failed edit returns the rest unedited, so the state decides whether it may be joined.
    if (!outcome || outcome->state != accepted)
        co_return std::nullopt;
    const std::optional<QString> restText = tailRestText(outcome->text);
    if (!restText)
        co_return std::nullopt;
    const QString joined = record.joined(*restText);
    // The joined text is checked against the whole prepared text, on the device route only.
    if (!cloud && !CleanupRepair::keepsOriginalWords(*prepared, joined, isEnglishLocale(locale)))
        co_return std::nullopt;
    // The time reported includes the wait for the tail job.
    co_return CleanupOutcome { joined, accepted, millisecondsSince(start), std::nullopt, std::nullopt };
}

QCoro::Task<void> LiveCleanup::awaitTailJob()
{
    if (!m_tailJob)
        co_return;
    // The job clears its handle as it ends.
    QCoro::Task<void> ending = m_tailJob.value();
    // Only the job's end matters here: what it achieved is in the record, so an error ends the
    // wait like a success.
    try {
        co_await ending;
    } catch (...) {
    }
}

// False only when the token was cancelled. True also when the object is gone, which is why the
// caller tests that itself.
QCoro::Task<bool> LiveCleanup::awaitTailJobAtStop(Seconds deadline, CancelToken token)
{
    // With the deadline 1 s away the wait is at most 1 s; with 4 s left it is 1.5 s.
    const Seconds until = std::min(deadline, clock().now() + finishJobWait);
    const QPointer<LiveCleanup> self(this);
    while (self && self->m_tailJob) {
        if (clock().now() >= until) {
            // The job is given up, and its late result will be refused; the record keeps what
            // earlier jobs added.
            self->m_tailJob.reset();
            break;
        }
        try {
            co_await clock().sleepFor(finishJobPoll, token);
        } catch (const Cancelled&) {
            co_return false;
        }
    }
    co_return true;
}

// An injected cleanup replaces both cleaners and is given no deadline.
QCoro::Task<std::optional<CleanupOutcome>> LiveCleanup::cleanRestAtStop(QString rest, CleanupStyle style,
    QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token)
{
    if (const CleanupOverride cleanupOverride = m_dictation.cleanupOverride()) {
        try {
            co_return co_await cleanupOverride(rest, style, locale);
        } catch (const Cancelled&) {
            co_return std::nullopt;
        }
    }
    const QPointer<LiveCleanup> self(this);
    // With 0.1 s left the wait is 0.1 s instead of 0.3 s.
    if (!co_await m_dictation.speculativeCleaner().waitUntilIdle(
            std::min(cleanerIdleWait, deadline - clock().now()), token)
        || !self)
        co_return std::nullopt;
    OnDeviceCleaner& cleaner = m_dictation.cleaner();
    // The deadline may pass during the wait; the cleaner then gets zero and not a negative limit.
    const Seconds left = std::max(Seconds(0), deadline - clock().now());
    co_return co_await cleaner.run(rest, style, locale, left, takeBacks, token);
}

} // namespace cantomelle
