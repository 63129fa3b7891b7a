#pragma once

#include "context/ContextShareRequest.h"
#include "livecleanup/cloud/CloudEditingSession.h"
#include "runtime/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace cantomelle {

// The sharing service as the sharing model sees it. Failures are ContextShareFailure, or
// whatever the transport threw.
class ContextSharing {
public:
    virtual ~ContextSharing() = default;

    virtual QCoro::Task<std::vector<ConnectedApp>> apps(CancelToken cancel = {}) = 0;
    virtual QCoro::Task<ContextShareList> list(CancelToken cancel = {}) = 0;
    // The grant of the new share.
    virtual QCoro::Task<ContextShareGrant> share(ContextShareSubmission submission, CancelToken cancel = {}) = 0;
    // The grant of the stopped share.
    virtual QCoro::Task<ContextShareGrant> revoke(ContextShareRevocation revocation, CancelToken cancel = {}) = 0;
};

// A sharing client that can also clear ended shares to make room; asked for at run time.
class ContextShareRetiring {
public:
    virtual ~ContextShareRetiring() = default;

    virtual QCoro::Task<void> retire(CancelToken cancel = {}) = 0;
};

// Carries requests to the sharing service with the account's verified session; it owns the
// wire format. `send` may be called from any thread; a cancelled `cancel` means its reply is
// no longer wanted.
struct ContextShareTransport {
    std::function<QCoro::Task<ContextShareReply>(
        CloudEditingSession session, ContextShareRequest request, CancelToken cancel)>
        send;
};

} // namespace cantomelle
