#pragma once

#include "support/context/FakeContextShareTransport.h"

namespace cantomelle::test {

// The sharing service without the account: every operation goes straight to the fake service.
class DirectContextSharing : public ContextSharing {
public:
    explicit DirectContextSharing(FakeContextShareTransport& service) : m_send(service.transport().send) { }

    QCoro::Task<std::vector<ConnectedApp>> apps(CancelToken cancel) override;
    QCoro::Task<ContextShareList> list(CancelToken cancel) override;
    QCoro::Task<ContextShareGrant> share(ContextShareSubmission submission, CancelToken cancel) override;
    QCoro::Task<ContextShareGrant> revoke(ContextShareRevocation revocation, CancelToken cancel) override;

protected:
    decltype(ContextShareTransport::send) m_send;
};

// The same, able to clear ended shares.
class DirectRetiringContextSharing final : public DirectContextSharing, public ContextShareRetiring {
public:
    using DirectContextSharing::DirectContextSharing;

    QCoro::Task<void> retire(CancelToken cancel) override;
};

} // namespace cantomelle::test
