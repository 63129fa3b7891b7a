/*
 * Carries out the sharing operations by wrapping each in its request type, passing it to the
 * stored send function with an empty session and taking the expected type out of the reply. A
 * reply holding another type makes std::get throw std::bad_variant_access, and a failure while
 * sending reaches the caller through co_await.
 */
#include "support/context/DirectContextSharing.h"

namespace cantomelle::test {

QCoro::Task<std::vector<ConnectedApp>> DirectContextSharing::apps(CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = m_send({}, ContextShareAppsRequest {}, std::move(cancel));
    co_return std::get<std::vector<ConnectedApp>>(co_await std::move(asking));
}

QCoro::Task<ContextShareList> DirectContextSharing::list(CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = m_send({}, ContextShareListRequest {}, std::move(cancel));
    co_return std::get<ContextShareList>(co_await std::move(asking));
}

QCoro::Task<ContextShareGrant> DirectContextSharing::share(ContextShareSubmission submission, CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = m_send({}, std::move(submission), std::move(cancel));
    co_return std::get<ContextShareGrant>(co_await std::move(asking));
}

QCoro::Task<ContextShareGrant> DirectContextSharing::revoke(ContextShareRevocation revocation, CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = m_send({}, revocation, std::move(cancel));
    co_return std::get<ContextShareGrant>(co_await std::move(asking));
}

QCoro::Task<void> DirectRetiringContextSharing::retire(CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = m_send({}, ContextShareRetireRequest {}, std::move(cancel));
    // The reply's content is not needed, but it is awaited so that the caller resumes only after
    // the service has answered and still receives a failure.
    co_await std::move(asking);
}

} // namespace cantomelle::test
