/*
 * Copies of a token share one state, whose flag and callback map are guarded by a single mutex.
 * Cancelling sets the flag and takes the map under the lock, then runs the callbacks after
 * releasing it, so a callback may use the same token again. A child has a state of its own, which
 * a callback on the parent cancels.
 */
#include "runtime/CancelToken.h"

#include <map>
#include <mutex>
#include <vector>

namespace cantomelle {

struct CancelToken::State {
    std::mutex mutex;
    bool cancelled = false;
    CallbackId nextId = 1;
    std::map<CallbackId, std::function<void()>> callbacks;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

bool CancelToken::isCancelled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

void CancelToken::throwIfCancelled() const
{
    if (isCancelled())
        throw Cancelled{};
}

void CancelToken::cancel() const
{
    std::map<CallbackId, std::function<void()>> callbacks;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        callbacks.swap(m_state->callbacks);
    }
    for (auto& [id, callback] : callbacks)
        callback();
}

CancelToken::CallbackId CancelToken::onCancel(std::function<void()> callback) const
{
    {
        std::lock_guard lock(m_state->mutex);
        // Check and insertion share one lock, so a concurrent cancel() either takes this callback
        // from the map or is noticed here.
        if (!m_state->cancelled) {
            const CallbackId id = m_state->nextId++;
            m_state->callbacks.emplace(id, std::move(callback));
            return id;
        }
    }
    callback();
    return 0;
}

void CancelToken::removeCallback(CallbackId id) const
{
    // Ids start at 1, so 0 only marks a callback that onCancel ran at once.
    if (id == 0)
        return;
    std::lock_guard lock(m_state->mutex);
    m_state->callbacks.erase(id);
}

CancelToken CancelToken::child() const
{
    CancelToken child;
    // Weak, so the parent's callback does not keep an abandoned child's state alive.
    std::weak_ptr<State> weakChild = child.m_state;
    onCancel([weakChild] {
        if (auto state = weakChild.lock()) {
            CancelToken token;
            token.m_state = state;
            token.cancel();
        }
    });
    return child;
}

CancelRegistration::CancelRegistration(CancelToken token, std::function<void()> callback)
    : m_token(std::move(token)), m_id(m_token.onCancel(std::move(callback)))
{
}

CancelRegistration::~CancelRegistration()
{
    m_token.removeCallback(m_id);
}

} // namespace cantomelle
