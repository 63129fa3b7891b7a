#pragma once

#include "runtime/Clock.h"
#include "runtime/OneShot.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace cantomelle {

namespace detail {
template <class T>
QCoro::Task<void> completeWith(QCoro::Task<T> task, OneShot<T> done)
{
    try {
        done.complete(co_await task);
    } catch (...) {
        done.fail(std::current_exception());
    }
}
} // namespace detail

// The task's value, or `fallback` when it has not answered within `limit` on the clock; a late
// task then runs on unowned and its value is dropped. Main thread.
template <class T>
QCoro::Task<T> answerWithin(QCoro::Task<T> task, Seconds limit, T fallback)
{
    OneShot<T> done;
    detail::completeWith(std::move(task), done);
    const Clock::WakeId wake
        = clock().scheduleWake(clock().now() + limit, [done, fallback]() mutable { done.complete(std::move(fallback)); });
    std::exception_ptr error;
    std::optional<T> value;
    try {
        value.emplace(co_await done);
    } catch (...) {
        error = std::current_exception();
    }
    clock().cancelWake(wake);
    if (error)
        std::rethrow_exception(error);
    co_return std::move(*value);
}

} // namespace cantomelle
