#pragma once

#include "runtime/Background.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace cantomelle {

namespace detail {
template <class T>
QCoro::Task<void> completeWith(QCoro::Task<T> task, OneShot<std::optional<T>> done)
{
    try {
        T value = co_await task;
        done.complete(std::optional<T>(std::move(value)));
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
    OneShot<std::optional<T>> done;
    detail::completeWith(std::move(task), done);
    std::function<void()> giveUp = [done] { done.complete(std::nullopt); };
    QCoro::Task<std::optional<T>> waiting
        = detail::awaitWithin<T>(done, clock().now() + limit, std::move(giveUp), CancelToken {});
    std::optional<T> answer = co_await waiting;
    co_return answer ? std::move(*answer) : std::move(fallback);
}

} // namespace cantomelle
