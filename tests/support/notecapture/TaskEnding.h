#pragma once

#include "notecapture/NoteCaptureFailure.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace cantomelle::test {

// Awaits `task` and keeps how it ended: nothing while it runs, a null error when it returned.
// A named coroutine, so the task and the target outlive the statement that starts it.
inline QCoro::Task<void> recordEnd(QCoro::Task<void> task, std::optional<std::exception_ptr>& ended)
{
    try {
        co_await task;
        ended.emplace();
    } catch (...) {
        ended.emplace(std::current_exception());
    }
}

template <class E>
bool isError(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

inline std::optional<NoteCaptureFailure> captureFailureOf(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const NoteCaptureError& e) {
        return e.kind();
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace cantomelle::test
