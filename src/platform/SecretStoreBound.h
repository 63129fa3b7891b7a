#pragma once

#include "platform/SecretStore.h"
#include "runtime/AnswerWithin.h"

namespace cantomelle {

// A keyring call's answer, or `timedOut` once `limit` passed on the clock.
template <class T>
QCoro::Task<Result<T, SecretStoreError>> secretCallWithin(QCoro::Task<Result<T, SecretStoreError>> call, Seconds limit)
{
    QCoro::Task<Result<T, SecretStoreError>> bounded
        = answerWithin(std::move(call), limit, Result<T, SecretStoreError>(failure(SecretStoreError::timedOut())));
    co_return co_await bounded;
}

} // namespace cantomelle
