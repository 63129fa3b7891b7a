#pragma once

#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>

namespace cantomelle {

// Thrown by a cancelled wait; coroutines let it propagate to their owner.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

// A shared, thread-safe cancellation flag. Copies observe the same state.
class CancelToken {
public:
    using CallbackId = quint64;

    CancelToken();

    bool isCancelled() const;
    void throwIfCancelled() const;

    // Idempotent; the callbacks run once, on the cancelling thread.
    void cancel() const;

    // Runs at once (and returns 0) when the token is already cancelled.
    CallbackId onCancel(std::function<void()> callback) const;
    void removeCallback(CallbackId id) const;

    // A token that is cancelled with this one and can also be cancelled on its own.
    CancelToken child() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Removes a cancel callback when the scope ends.
class CancelRegistration {
public:
    CancelRegistration(CancelToken token, std::function<void()> callback);
    ~CancelRegistration();
    CancelRegistration(const CancelRegistration&) = delete;
    CancelRegistration& operator=(const CancelRegistration&) = delete;

private:
    CancelToken m_token;
    CancelToken::CallbackId m_id;
};

} // namespace cantomelle
