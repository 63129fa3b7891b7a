/*
 * Blocks on a coroutine by turning a local event loop until its result is stored.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QEventLoop>

#include <optional>

namespace cantomelle::bench {

template <class T>
QCoro::Task<void> awaitThenQuit(QCoro::Task<T> task, std::optional<T>& outcome, QEventLoop& loop)
{
    outcome = co_await std::move(task);
    loop.quit();
}

// Runs the event loop until the coroutine ends.
template <class T>
T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> outcome;
    auto runner = awaitThenQuit(std::move(task), outcome, loop);
    // A task that never suspended has already called quit(); an exec() started afterwards would
    // not return.
    if (!outcome)
        loop.exec();
    return std::move(*outcome);
}

} // namespace cantomelle::bench
