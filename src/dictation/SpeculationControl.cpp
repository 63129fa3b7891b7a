/*
 * Runs cleanup passes while the user speaks and keeps their result, so the final text can reuse
 * it. start() resets the gate and repeats the speculation hook until it returns false;
 * textRevised() then discards any result made for words that have since changed. At the end,
 * reusableSpeculativeResult() compares the final text with the held key. The remaining methods
 * forward to hooks set by setHooks(), and do nothing or return a default where a hook is empty.
 */
#include "dictation/SpeculationControl.h"

#include "cleanup/SettledText.h"
#include "dictation/PreviewTextChecks.h"
#include "runtime/Clock.h"
#include "runtime/Text.h"

#include <QPointer>

namespace cantomelle {

SpeculationControl::SpeculationControl(const RecorderServices& services)
    : m_services(services), m_gate { clock().now(), std::nullopt, 0 }
{
}

void SpeculationControl::setHooks(const RecorderCleanupHooks& hooks)
{
    m_beginDictation = hooks.beginDictation;
    m_cancelEditing = hooks.cancelEditing;
    m_chooseLoop = hooks.chooseLoop;
    m_finalEditing = hooks.finalEditing;
    m_resetTail = hooks.resetTail;
    m_speculationPass = hooks.speculationPass;
    m_finishTail = hooks.finishTail;
}

DictationCleaner& SpeculationControl::speculativeCleaner()
{
    if (!m_speculativeCleaner)
        m_speculativeCleaner = std::make_unique<DictationCleaner>(m_services.languageModel);
    return *m_speculativeCleaner;
}

void SpeculationControl::start(
    const QUuid& generation, const QString& locale, CleanupStyle style, bool takeBacks, bool prewarm)
{
    if (prewarm)
        speculativeCleaner().prewarm(style, locale, takeBacks);
    // The gate starts over even when no pass hook is set; without a hook no timer is spawned
    // either.
    m_gate = { clock().now(), std::nullopt, 0 };
    m_timer.reset();
    if (!m_speculationPass)
        return;
    m_timer = spawn([self = QPointer<SpeculationControl>(this), generation, locale](
                        CancelToken token) -> QCoro::Task<void> {
        for (;;) {
            // The wait comes first, so the first pass runs 0.1 s after the start. `self` is
            // checked after it because the control may be gone by then.
            co_await clock().sleepFor(Seconds(0.1), token);
            if (!self || !self->m_speculationPass(generation, locale))
                co_return;
        }
    });
}

void SpeculationControl::resetGate()
{
    m_gate = { clock().now(), std::nullopt, 0 };
}

std::shared_ptr<TaskHandle<CleanupOutcome>> SpeculationControl::reusableSpeculativeResult(
    const SpeculativeResult::Key& key)
{
    const auto& held = m_speculation.key;
    const auto task = m_speculation.task;
    if (!held || !task)
        return nullptr;
    if (*held == key)
        return task;
    // With "see you" held and "see you." asked for, the held cleanup still serves. The cleaned
    // text may have stayed the same or gained an end mark too; another id, style or locale rules
    // reuse out.
    const bool endMarkOnly = held->id == key.id && held->style == key.style && held->locale == key.locale
        && addsOnlyEndMark(held->raw, key.raw)
        && (textEquals(key.text, held->text) || addsOnlyEndMark(held->text, key.text));
    if (!endMarkOnly)
        return nullptr;
    // The last character of the new raw text, "." in that example, is applied once the held task
    // has its value. The new task shares the held one, so resetting the member doesn't destroy it.
    const QString endMark = key.raw.right(1);
    return std::make_shared<TaskHandle<CleanupOutcome>>(spawn([task, endMark]() -> QCoro::Task<CleanupOutcome> {
        co_return splitSettledText(co_await task->value(), endMark);
    }));
}

void SpeculationControl::textRevised()
{
    // The quiet moment and the count of starts stay: a revision isn't a new dictation.
    m_gate.lastRevision = clock().now();
    cancelSpeculativeResult();
}

void SpeculationControl::forgetPreparedSession()
{
    if (m_speculativeCleaner)
        m_speculativeCleaner->clearPrepared();
}

void SpeculationControl::resetTail()
{
    if (m_resetTail)
        m_resetTail();
}

void SpeculationControl::beginDictation()
{
    if (m_beginDictation)
        m_beginDictation();
}

void SpeculationControl::cancelEditing()
{
    if (m_cancelEditing)
        m_cancelEditing();
}

LiveCleanupLoop SpeculationControl::chooseLoop() const
{
    return m_chooseLoop ? m_chooseLoop() : LiveCleanupLoop::speculation;
}

std::shared_ptr<const FinalEditing> SpeculationControl::finalEditing(const FinalCleanupJob& job) const
{
    return m_finalEditing ? m_finalEditing(job) : nullptr;
}

QCoro::Task<std::optional<CleanupOutcome>> SpeculationControl::finishTail(QUuid captureID, QString text,
    CleanupStyle style, QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline,
    CancelToken token)
{
    if (!m_finishTail)
        co_return std::nullopt;
    // A copy: the hooks may be replaced while the tail finishes.
    const auto finish = m_finishTail;
    co_return co_await finish(
        captureID, std::move(text), style, std::move(locale), std::move(takeBacks), deadline, std::move(token));
}

} // namespace cantomelle
