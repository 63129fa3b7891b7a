#pragma once

#include "context/ContextSharing.h"

#include <QUuid>

#include <memory>

namespace cantomelle {

class AccountSession;

// The sharing service for the sign-in that was current when the client was made: every
// request goes through the account session, which sends it only while that sign-in lasts.
// Immutable; holds the session and the transport strongly.
class ContextSharingClient final : public ContextSharing, public ContextShareRetiring {
public:
    // Throws ContextShareFailure `signInRequired` when the session has no current identity.
    ContextSharingClient(std::shared_ptr<AccountSession> session, ContextShareTransport transport);

    const QUuid& identity() const { return m_identity; }
    // Sends one request as it is; errors on the way pass through unchanged.
    QCoro::Task<ContextShareReply> perform(ContextShareRequest request, CancelToken cancel = {}) const;

    QCoro::Task<std::vector<ConnectedApp>> apps(CancelToken cancel = {}) override;
    QCoro::Task<ContextShareList> list(CancelToken cancel = {}) override;
    QCoro::Task<ContextShareGrant> share(ContextShareSubmission submission, CancelToken cancel = {}) override;
    QCoro::Task<ContextShareGrant> revoke(ContextShareRevocation revocation, CancelToken cancel = {}) override;
    QCoro::Task<void> retire(CancelToken cancel = {}) override;

private:
    std::shared_ptr<AccountSession> m_session;
    ContextShareTransport m_transport;
    QUuid m_identity;
};

// The sharing function of the Context page: a client over the session and the transport.
// Throws `signInRequired` without a session or a current identity; sends nothing itself.
QCoro::Task<std::shared_ptr<ContextSharing>> contextSharingPerform(
    std::shared_ptr<AccountSession> session, ContextShareTransport transport);

} // namespace cantomelle
