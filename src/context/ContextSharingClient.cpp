/*
 * Sends sharing requests through the account session and turns the replies into typed results or
 * ContextShareFailure. The public calls wrap their argument in a request and hand it to `perform`,
 * which picks the access kind and lets the session run the transport's `send` for the identity
 * fixed at construction. `replyOf` then unpacks the variant that comes back. Reads and changes
 * differ in the error given for a reply of the wrong case.
 */
#include "context/ContextSharingClient.h"

#include "account/AccountSession.h"
#include "context/ContextShareError.h"

namespace cantomelle {

namespace {

QUuid identityOf(const AccountSession& session)
{
    const std::optional<QUuid> identity = session.currentIdentity();
    if (!identity)
        throw ContextShareFailure(ContextShareError::signInRequired);
    return *identity;
}

// The reply's `Wanted` case, or `otherwise` thrown.
template <class Wanted>
Wanted replyOf(ContextShareReply reply, ContextShareError otherwise)
{
    // The reply is this function's own copy, so its content can be moved out rather than copied.
    if (Wanted* wanted = std::get_if<Wanted>(&reply))
        return std::move(*wanted);
    throw ContextShareFailure(otherwise);
}

} // namespace

// `m_identity` is read through `m_session`, so the session must stay declared before it in the
// class and must not be null here.
ContextSharingClient::ContextSharingClient(std::shared_ptr<AccountSession> session, ContextShareTransport transport)
    : m_session(std::move(session)), m_transport(std::move(transport)), m_identity(identityOf(*m_session))
{
}

QCoro::Task<ContextShareReply> ContextSharingClient::perform(ContextShareRequest request, CancelToken cancel) const
{
    // This has to be read before `request` is moved into the lambda below; afterwards the variant
    // would hold a moved-from value.
    const AccountSession::BoundAccess access
        = isChange(request) ? AccountSession::BoundAccess::changes : AccountSession::BoundAccess::reads;
    // The lambda owns copies of the transport function and the token, so it does not depend on
    // this client. It passes `request` as a copy, so a further call would send the same content,
    // `requestID` included.
    std::function<QCoro::Task<ContextShareReply>(CloudEditingSession)> send
        = [send = m_transport.send, request = std::move(request), cancel](CloudEditingSession session) {
              return send(std::move(session), request, cancel);
          };
    try {
        QCoro::Task<ContextShareReply> sending
            = m_session->performContextShare<ContextShareReply>(access, m_identity, std::move(send), std::move(cancel));
        co_return co_await std::move(sending);
    } catch (const BoundRequestError& error) {
        // Only BoundRequestError is translated here; whatever else is thrown reaches the caller as
        // it was. A changed account keeps its own error, and the remaining kinds become
        // `outcomeUnconfirmed`.
        throw ContextShareFailure(error.kind() == BoundRequestError::Kind::accountChanged
                ? ContextShareError::accountChanged
                : ContextShareError::outcomeUnconfirmed);
    }
}

QCoro::Task<std::vector<ConnectedApp>> ContextSharingClient::apps(CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = perform(ContextShareAppsRequest {}, std::move(cancel));
    // Asking for the apps changes nothing at the service, so a reply of another case can simply
    // count as `unavailable`.
    co_return replyOf<std::vector<ConnectedApp>>(co_await std::move(asking), ContextShareError::unavailable);
}

QCoro::Task<ContextShareList> ContextSharingClient::list(CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = perform(ContextShareListRequest {}, std::move(cancel));
    co_return replyOf<ContextShareList>(co_await std::move(asking), ContextShareError::unavailable);
}

QCoro::Task<ContextShareGrant> ContextSharingClient::share(ContextShareSubmission submission, CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = perform(std::move(submission), std::move(cancel));
    // A reply of another case does not tell whether the share was made, hence `outcomeUnconfirmed`
    // rather than `unavailable`. The submission keeps its `requestID`, so the caller can send the
    // same one again.
    co_return replyOf<ContextShareGrant>(co_await std::move(asking), ContextShareError::outcomeUnconfirmed);
}

QCoro::Task<ContextShareGrant> ContextSharingClient::revoke(ContextShareRevocation revocation, CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = perform(revocation, std::move(cancel));
    co_return replyOf<ContextShareGrant>(co_await std::move(asking), ContextShareError::outcomeUnconfirmed);
}

QCoro::Task<void> ContextSharingClient::retire(CancelToken cancel)
{
    QCoro::Task<ContextShareReply> asking = perform(ContextShareRetireRequest {}, std::move(cancel));
    // The value is dropped; the call is there to throw when the reply is not ContextShareRetired.
    replyOf<ContextShareRetired>(co_await std::move(asking), ContextShareError::outcomeUnconfirmed);
}

QCoro::Task<std::shared_ptr<ContextSharing>> contextSharingPerform(
    std::shared_ptr<AccountSession> session, ContextShareTransport transport)
{
    // Checked before the client is built, because its constructor dereferences the session. As
    // this is a coroutine, the failure reaches the caller when the task is awaited.
    if (!session)
        throw ContextShareFailure(ContextShareError::signInRequired);
    co_return std::make_shared<ContextSharingClient>(std::move(session), std::move(transport));
}

} // namespace cantomelle
