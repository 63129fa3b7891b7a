#pragma once

#include "net/AccountError.h"
#include "support/EventLoop.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle::test {

// How an awaited account call ended: nothing for success, else the AccountError's case.
template <class T> std::optional<AccountError::Kind> failureOf(QCoro::Task<T> task)
{
    try {
        test::waitFor(task);
    } catch (const AccountError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace cantomelle::test
