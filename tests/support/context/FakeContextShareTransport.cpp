/*
 * Plays the sharing service in memory behind a transport whose send function calls back into this
 * object, which must therefore outlive it. A request is logged, waits while calls are held, and
 * then meets the first of these that is set: a queued failure, the test's own answer, or apply,
 * which works on the stored apps and list.
 */
#include "support/context/FakeContextShareTransport.h"

#include <algorithm>

namespace cantomelle::test {

ContextShareTransport FakeContextShareTransport::transport()
{
    return { [this](CloudEditingSession session, ContextShareRequest request, CancelToken cancel) {
        return send(std::move(session), std::move(request), std::move(cancel));
    } };
}

QCoro::Task<ContextShareReply> FakeContextShareTransport::send(
    CloudEditingSession session, ContextShareRequest request, CancelToken cancel)
{
    // Logged before the hold, so cancelled and failed requests appear too; sent and tokens match
    // index for index.
    sent.push_back(request);
    tokens.push_back(session.accessToken);
    QCoro::Task<void> passing = held.pass(cancel);
    try {
        co_await std::move(passing);
    } catch (const Cancelled&) {
        ++cancelledRequests;
        throw;
    }
    if (!failures.empty()) {
        const std::exception_ptr failure = failures.front();
        // Taken off the queue before the throw, so one entry fails one call.
        failures.pop_front();
        std::rethrow_exception(failure);
    }
    if (answer)
        co_return answer(request);
    ContextShareReply reply = apply(request);
    // The change is already in the list when the caller gets the exception. The exchange clears
    // it, so one reply is lost; a request that is no change leaves it waiting.
    if (dropNextReply && isChange(request))
        std::rethrow_exception(std::exchange(dropNextReply, nullptr));
    co_return reply;
}

ContextShareReply FakeContextShareTransport::apply(const ContextShareRequest& request)
{
    if (std::holds_alternative<ContextShareAppsRequest>(request))
        return apps;
    if (std::holds_alternative<ContextShareListRequest>(request))
        return list;
    if (std::holds_alternative<ContextShareRetireRequest>(request)) {
        // The generation moves on even if no ended grant was there to remove.
        std::erase_if(list.connections, [](const ContextShareGrant& grant) { return !grant.active; });
        return ContextShareRetired { ++list.generation };
    }
    auto connection = [this](const QUuid& id) {
        return std::find_if(list.connections.begin(), list.connections.end(),
            [&id](const ContextShareGrant& grant) { return grant.connectionID == id; });
    };
    // Reading apps or the list has returned above and leaves the generation alone.
    ++list.generation;
    if (const auto* submission = std::get_if<ContextShareSubmission>(&request)) {
        // The new revision is one past the submitted one, so 3 is answered with 4; the stored
        // revision is not compared.
        ContextShareGrant grant { submission->connectionID, submission->clientID, submission->revision + 1, std::nullopt,
            submission->snapshot.expiresAt, std::nullopt, true };
        // A known connection is replaced whole, so sharing again makes an ended one active.
        const auto found = connection(submission->connectionID);
        if (found == list.connections.end())
            list.connections.push_back(grant);
        else
            *found = grant;
        return grant;
    }
    const auto& revocation = std::get<ContextShareRevocation>(request);
    const auto found = connection(revocation.connection);
    // This bare grant answers a revoke of an unknown connection, and the list gains no entry. A
    // known one keeps its other fields and changes only in active and revision.
    ContextShareGrant ended { revocation.connection, std::nullopt, revocation.revision + 1, std::nullopt, std::nullopt,
        std::nullopt, false };
    if (found != list.connections.end()) {
        found->active = false;
        found->revision = ended.revision;
        ended = *found;
    }
    return ended;
}

} // namespace cantomelle::test
