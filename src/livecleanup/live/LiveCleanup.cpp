/*
 * Gets cleanup work done while the user pauses, so less is left at Stop. One choice per dictation
 * picks between watching pauses for the cloud gate, speculative on-device cleanup and no loop; the
 * pass then checks silence and settled text each time it is called. Both kinds of pass give the
 * live tail its turn first. The cloud gate is created once and shared by the watch and later
 * users, while the watch pointer says which kind of pass runs.
 */
#include "livecleanup/live/LiveCleanup.h"

#include "dictation/EmailShape.h"

#include <cmath>

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

// Whether `duration` has passed since `since`, to the microsecond: sums of the poll
// interval on a clock of doubles land a hair either side of the exact time.
bool hasElapsed(Seconds since, Seconds now, Seconds duration)
{
    // An elapsed 0.5999999999 s against a duration of 0.6 s rounds to 600000 on both sides and
    // counts as passed.
    return std::llround((now - since).count() * 1e6) >= std::llround(duration.count() * 1e6);
}

} // namespace

LiveCleanup::LiveCleanup(LiveDictation& dictation, QObject* parent) : QObject(parent), m_dictation(dictation)
{
}

// Cancels before letting go, since another owner may keep the gate and its questions alive.
void LiveCleanup::dropCloudGate()
{
    if (m_cloudGate)
        m_cloudGate->cancelAll();
    m_cloudGate.reset();
    m_watchGate.reset();
}

// Stops running edits and questions but keeps the gate, so its answers and count remain.
void LiveCleanup::cancelEditing()
{
    if (const auto& route = m_dictation.editingRoute())
        route->editor->cancelActive();
    if (m_cloudGate)
        m_cloudGate->cancelAll();
}

LiveCleanupLoop LiveCleanup::chooseLoop()
{
    m_watchGate.reset();
    const auto& route = m_dictation.editingRoute();
    // A route with a gate is a cloud route; a literal destination never uses the editor, so asking
    // for it would be wasted.
    if (route && route->gate && !m_dictation.literalDestination()) {
        m_watchGate = cloudGateIfAvailable();
        m_lastAskedText.clear();
        return m_watchGate ? LiveCleanupLoop::pauseWatch : LiveCleanupLoop::none;
    }
    // An injected editor or a route without a gate does its work elsewhere, so no speculative
    // result is prepared for it.
    if (m_dictation.hasInjectedEditor() || route || m_dictation.literalDestination())
        return LiveCleanupLoop::none;
    return LiveCleanupLoop::speculation;
}

std::shared_ptr<CloudGate> LiveCleanup::cloudGateIfAvailable()
{
    // Reusing the gate keeps its answers and its limit on questions across calls.
    if (m_cloudGate)
        return m_cloudGate;
    const auto& route = m_dictation.editingRoute();
    if (!route || !route->gate)
        return nullptr;
    m_cloudGate = CloudGate::over(
        *route->gate, surfaceForStyle(m_dictation.captureCleanupStyle()), m_dictation.captureLocale());
    return m_cloudGate;
}

bool LiveCleanup::speculationPass(const QUuid& generation, const QString& locale)
{
    // False means that this dictation is over or another has taken its place; every later exit
    // returns true.
    if (!m_dictation.recording() || m_dictation.generation() != generation)
        return false;
    if (m_watchGate)
        return pauseWatchPass(generation);
    SpeculationGate& gate = m_dictation.speculationGate();
    const Seconds now = clock().now();
    // A true result makes the running speculation stale, so it is cancelled and this pass starts
    // nothing new.
    if (gate.observe(m_dictation.newestLevel(), now)) {
        m_dictation.speculation().cancel();
        return true;
    }
    // Both must hold: the voice has been quiet long enough and the text has stopped changing for
    // long enough.
    const bool paused = gate.quietSince && hasElapsed(*gate.quietSince, now, pauseSilence)
        && hasElapsed(gate.lastRevision, now, pauseSettled);
    if (paused && runTailCleanup(generation))
        return true;
    // A tail in progress, or one with cleaned text, already covers the work, so the whole text is
    // not cleaned as well.
    const bool tailCleaning = m_tailJob || (m_tail && !m_tail->cleaned.isEmpty());
    if (paused && !tailCleaning && gate.starts < speculativeRunsPerDictation && !m_dictation.speculation().task)
        startSpeculativeCleanup(locale);
    return true;
}

// Asks the gate about the live text ahead of Stop, once per text, after a shorter pause than
// the speculation loop's.
bool LiveCleanup::pauseWatchPass(const QUuid& generation)
{
    SpeculationGate& gate = m_dictation.speculationGate();
    const Seconds now = clock().now();
    gate.observe(m_dictation.newestLevel(), now);
    if (!gate.quietSince || !hasElapsed(*gate.quietSince, now, watchSilence)
        || !hasElapsed(gate.lastRevision, now, watchSettled))
        return true;
    // Holds the gate for the rest of the pass, even if the member is reset during the tail
    // cleanup.
    const std::shared_ptr<CloudGate> watched = m_watchGate;
    runTailCleanup(generation);
    const QString text = m_dictation.lastText().trimmed();
    if (text == m_lastAskedText)
        return true;
    const CleanupStyle style = m_dictation.captureCleanupStyle();
    if (cloudGateApplies(style, surfaceForStyle(style), m_dictation.captureLocale(), text)) {
        watched->ask(text);
        // Set only for a text that qualified; others are tested again on the next pass, which
        // costs no request.
        m_lastAskedText = text;
    }
    return true;
}

void LiveCleanup::startSpeculativeCleanup(const QString& locale)
{
    const QString raw = m_dictation.lastText().trimmed();
    const std::optional<QUuid> captureID = m_dictation.captureID();
    if (raw.isEmpty() || !captureID)
        return;
    const CleanupStyle style = m_dictation.captureCleanupStyle();
    if (style == CleanupStyle::unchanged || m_dictation.literalDestination())
        return;
    const WordsAndSnippets applied = m_dictation.applyWordsAndSnippets(raw, locale);
    // A snippet is delivered without cleanup, so a speculative run for it would be thrown away.
    if (applied.snippet)
        return;

    // Counted only after the checks above, so a refused attempt does not use up one of the
    // dictation's runs.
    ++m_dictation.speculationGate().starts;
    // The key records all that shaped this run. The deadline is fixed now, so time spent waiting
    // for the cleaners counts against it.
    m_dictation.speculation().start(SpeculativeResult::Key { *captureID, raw, applied.text, style, locale },
        [self = QPointer<LiveCleanup>(this), text = applied.text, style, locale,
            takeBacks = m_dictation.cleanupDictionary(), deadline = clock().now() + speculativeDeadline](
            CancelToken token) { return speculativeCleanup(self, text, style, locale, takeBacks, deadline, token); });
}

// Waits for both cleaners, as the tail job does, then cleans the whole live text within the
// deadline. The recorder's speculative result owns the task, so its cleaners may be gone by
// the time a wait ends.
QCoro::Task<CleanupOutcome> LiveCleanup::speculativeCleanup(QPointer<LiveCleanup> self, QString text,
    CleanupStyle style, QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline,
    CancelToken token)
{
    // Carries the uncleaned text, but its state keeps the final cleanup from accepting it.
    const CleanupOutcome cancelled { text, u"cancelled"_s, 0, std::nullopt, std::nullopt };
    if (!self || !co_await self->m_dictation.cleaner().waitUntilIdle(cleanerIdleWait, token))
        co_return cancelled;
    // The pointer is tested before the wait and again after it, because the object may be
    // destroyed in between.
    if (!self || !co_await self->m_dictation.speculativeCleaner().waitUntilIdle(cleanerIdleWait, token) || !self
        || token.isCancelled())
        co_return cancelled;
    // Read after both waits, so the run below gets only the time that is really left.
    const Seconds now = clock().now();
    if (now >= deadline)
        co_return CleanupOutcome { text, u"timeout"_s, 0, std::nullopt, std::nullopt };
    OnDeviceCleaner& speculativeCleaner = self->m_dictation.speculativeCleaner();
    speculativeCleaner.prewarm(style, locale, takeBacks.has_value());
    co_return co_await speculativeCleaner.run(text, style, locale, deadline - now, takeBacks, token);
}

} // namespace cantomelle
