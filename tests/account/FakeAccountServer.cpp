/*
 * Both transports lead into one coroutine, answer, which refuses a cancelled call before logging
 * it, waits at held and then throws failure if it is set.
 */
#include "FakeAccountServer.h"

namespace cantomelle::test {

QCoro::Task<void> FakeAccountServer::answer(QString request, CancelToken cancel)
{
    cancel.throwIfCancelled();
    requests << request;
    // The failure is read after this wait, so a test can still set it while the request is held.
    QCoro::Task<void> passing = held.pass(cancel);
    co_await passing;
    if (failure)
        std::rethrow_exception(failure);
}

CleanupConsentTransport FakeAccountServer::consentTransport()
{
    // Captures this, so the server must outlive the transports it gives out.
    return { [this](CloudEditingSession, bool cloud, bool dictionary, CancelToken cancel) {
        return answer(QStringLiteral("consent %1 %2").arg(int(cloud)).arg(int(dictionary)), std::move(cancel));
    } };
}

AccountDeletionTransport FakeAccountServer::deletionTransport()
{
    return { [this](CloudEditingSession, CancelToken cancel) {
        return answer(QStringLiteral("delete"), std::move(cancel));
    } };
}

} // namespace cantomelle::test
