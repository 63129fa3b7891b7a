#pragma once

#include "context/ContextSharing.h"
#include "support/HeldTurns.h"

#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace cantomelle::test {

// The sharing service in memory: connected applications and shares, a share answered by an
// active grant that expires with its snapshot, a revoke by the ended grant, both moving the
// list's generation on. A test can hold calls back, fail the next ones, or drop a reply after
// the service applied the change. Every request and the token it was sent with are logged.
class FakeContextShareTransport {
public:
    ContextShareTransport transport();

    std::vector<ConnectedApp> apps;
    ContextShareList list;
    // Thrown by the next calls, first in first out, before anything is applied.
    std::deque<std::exception_ptr> failures;
    // Applies the next change but throws this instead of answering, as a lost reply would.
    std::exception_ptr dropNextReply;
    // Answers every request in place of the service while set.
    std::function<ContextShareReply(const ContextShareRequest&)> answer;
    HeldTurns held;
    std::vector<ContextShareRequest> sent;
    std::vector<QString> tokens;
    // Held requests given up through their cancel token.
    int cancelledRequests = 0;

private:
    QCoro::Task<ContextShareReply> send(CloudEditingSession session, ContextShareRequest request, CancelToken cancel);
    ContextShareReply apply(const ContextShareRequest& request);
};

} // namespace cantomelle::test
