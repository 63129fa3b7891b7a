#pragma once

#include "support/HeldTurns.h"
#include "account/AccountDeletionTransport.h"
#include "account/CleanupConsentTransport.h"

#include <QStringList>

#include <exception>
#include <vector>

namespace cantomelle::test {

// The backend's consent procedure and delete function as a script: each request is logged
// ("consent cloud dictionary" with 0 or 1, "delete"), answers `failure` when set, and waits
// for `held.release()` or its cancellation while `held.holding`.
class FakeAccountServer {
public:
    CleanupConsentTransport consentTransport();
    AccountDeletionTransport deletionTransport();

    QStringList requests;
    std::exception_ptr failure;
    HeldTurns held;

private:
    QCoro::Task<void> answer(QString request, CancelToken cancel);
};

} // namespace cantomelle::test
