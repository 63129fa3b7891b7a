/*
 * Passes the hint list on at warm-up, and after a library change only when it differs from the
 * list passed last. The waiting coroutine shares ownership of the state, so it needs no pointer to
 * the object itself.
 */
#include "app/SpeechHintsDebounce.h"

#include "runtime/Clock.h"

namespace cantomelle {

namespace {
constexpr Seconds kRest { 1.0 };
}

SpeechHintsDebounce::SpeechHintsDebounce(Hints hints, Prepare prepare)
    : m_state(std::make_shared<State>(State { std::move(hints), std::move(prepare), std::nullopt }))
{
}

void SpeechHintsDebounce::handNow()
{
    m_waiting.cancel();
    m_state->handed = m_state->hints();
    m_state->prepare(*m_state->handed);
}

void SpeechHintsDebounce::libraryChanged()
{
    if (!m_state->handed)
        return;
    if (m_state->hints() == *m_state->handed) {
        // Changed back within the rest: nothing to prepare.
        m_waiting.cancel();
        return;
    }
    m_waiting = spawn([state = m_state](CancelToken token) { return handAfterRest(state, std::move(token)); });
}

QCoro::Task<void> SpeechHintsDebounce::handAfterRest(std::shared_ptr<State> state, CancelToken token)
{
    try {
        co_await clock().sleepFor(kRest, token);
    } catch (const Cancelled&) {
        co_return;
    }
    // Read again after the rest: the list may have changed further, or back to the one already
    // passed.
    QStringList hints = state->hints();
    if (hints == state->handed)
        co_return;
    state->handed = hints;
    state->prepare(std::move(hints));
}

} // namespace cantomelle
