/*
 * Tracks the consent state by reading and writing it through the client, and holds one refused
 * piece of work until consent is given. The `updating` state acts as a lock: while a write runs,
 * refresh, setEnabled and allow return at once. Views learn of each change through `changed` and
 * read the state again.
 */
#include "notes/ai/NotesAIConsentModel.h"

namespace cantomelle {

namespace {

using State = NotesAIConsentModel::State;
using StateKind = NotesAIConsentModel::State::Kind;
using ErrorKind = NotesAIError::Kind;

State failed(ErrorKind error)
{
    return { StateKind::failed, error };
}

} // namespace

NotesAIConsentModel::NotesAIConsentModel(std::optional<NotesAIClient> client) : m_client(std::move(client)) { }

void NotesAIConsentModel::setState(State state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QCoro::Task<void> NotesAIConsentModel::refresh()
{
    // Passing a shared pointer into the static coroutine keeps the model alive while the read is
    // suspended.
    return refreshFor(shared_from_this());
}

QCoro::Task<void> NotesAIConsentModel::refreshFor(std::shared_ptr<NotesAIConsentModel> self)
{
    if (self->m_state.kind == StateKind::updating)
        co_return;
    if (!self->m_client) {
        self->setState(failed(ErrorKind::signedOut));
        co_return;
    }
    self->setState({ StateKind::checking });
    // Held back rather than set at once, because the state must be looked at again after the
    // await.
    std::optional<State> next;
    try {
        QCoro::Task<bool> reading = self->m_client->readConsent(CancelToken {});
        const bool on = co_await reading;
        self->m_failedChange.reset();
        next = State { on ? StateKind::on : StateKind::off };
    } catch (const NotesAIError& error) {
        next = failed(error.kind());
    } catch (...) {
        // Cancellation also lands here, so a cancelled read shows as `unavailable`.
        next = failed(ErrorKind::unavailable);
    }
    // A write that started meanwhile decides; this read may predate it.
    if (self->m_state.kind == StateKind::updating)
        co_return;
    self->setState(*next);
}

QCoro::Task<void> NotesAIConsentModel::setEnabled(bool enabled)
{
    return setEnabledFor(shared_from_this(), enabled);
}

QCoro::Task<void> NotesAIConsentModel::setEnabledFor(std::shared_ptr<NotesAIConsentModel> self, bool enabled)
{
    if (self->m_state.kind == StateKind::updating)
        co_return;
    if (!self->m_client) {
        self->setState(failed(ErrorKind::signedOut));
        co_return;
    }
    // Set before the await, so a second write cannot overlap this one and a read still in flight
    // drops its result.
    self->setState({ StateKind::updating });
    std::optional<ErrorKind> error;
    try {
        QCoro::Task<void> setting = self->m_client->setConsent(enabled, CancelToken {});
        co_await setting;
    } catch (const NotesAIError& thrown) {
        error = thrown.kind();
    } catch (...) {
        error = ErrorKind::unavailable;
    }
    if (!error) {
        self->m_failedChange.reset();
        self->setState({ enabled ? StateKind::on : StateKind::off });
        co_return;
    }
    // Recorded for a failed turn-off too: the state then reads `off` while failedChange() holds
    // false, which tells it apart from a turn-off that worked.
    self->m_failedChange = enabled;
    // A turn-off holds on this device even when the backend has not heard of it.
    self->setState(enabled ? failed(*error) : State { StateKind::off });
}

QCoro::Task<void> NotesAIConsentModel::allow()
{
    return allowFor(shared_from_this());
}

QCoro::Task<void> NotesAIConsentModel::allowFor(std::shared_ptr<NotesAIConsentModel> self)
{
    if (self->m_state.kind == StateKind::updating || !self->m_request)
        co_return;
    // A copy, because m_request is cleared before the retry is called.
    const Request pending = *self->m_request;
    if (!self->m_client) {
        self->setState(failed(ErrorKind::signedOut));
        co_return;
    }
    self->setState({ StateKind::updating });
    std::optional<State> failure;
    try {
        QCoro::Task<void> setting = self->m_client->setConsent(true, CancelToken {});
        co_await setting;
    } catch (const NotesAIError& error) {
        failure = failed(error.kind());
    } catch (const Cancelled&) {
        // A cancelled write is not shown as a failure.
        failure = State { StateKind::off };
    } catch (...) {
        failure = failed(ErrorKind::unavailable);
    }
    // The request stays pending after a failure, so allow() can be tried again with the same
    // retry.
    if (failure) {
        self->setState(*failure);
        co_return;
    }
    // Cleared before the retry runs: if the backend refuses again, requestConsent must find no old
    // request, or it would keep that one and drop the new retry.
    self->m_request.reset();
    self->setState({ StateKind::on });
    if (pending.retry)
        pending.retry();
}

void NotesAIConsentModel::decline()
{
    m_request.reset();
    // Declining drops the waiting work but does not withdraw consent already given.
    if (m_state.kind != StateKind::on)
        m_state = { StateKind::off };
    Q_EMIT changed();
}

void NotesAIConsentModel::requestConsent(std::function<void()> retry)
{
    const StateKind kind = m_state.kind;
    // The refusal outweighs what was believed here. `updating` is left alone since it guards a
    // running write, and `failed` keeps its error.
    if (kind == StateKind::on || kind == StateKind::unknown || kind == StateKind::checking)
        m_state = { StateKind::off };
    if (!m_request)
        m_request = Request { QUuid::createUuid(), std::move(retry) };
    Q_EMIT changed();
}

} // namespace cantomelle
