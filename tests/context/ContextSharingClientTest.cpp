/*
 * Drives the sharing client against a signed-in session and a fake transport, and looks at what
 * the fake was sent and which error case came back. The fixture owns the session and the fake. A
 * test signs in, makes a client bound to that sign-in, scripts the fake's answer or failure, then
 * runs an operation as a task and waits for it. Errors differ by whether the operation reads or
 * changes something, since a change whose reply is unusable may already have taken effect.
 */
#include "../account/SessionFixture.h"
#include "ContextRecords.h"
#include "context/ContextShareError.h"
#include "context/ContextSharingClient.h"
#include "support/context/FakeContextShareTransport.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

class ContextSharingClientTest : public test::SessionFixture {
protected:
    // Points at the session without owning it: the aliasing constructor with an empty owner gives
    // a non-null pointer that never deletes. The fixture's session therefore has to outlive the
    // clients made with it.
    std::shared_ptr<AccountSession> shared() { return { std::shared_ptr<void>(), &session }; }

    std::shared_ptr<ContextSharingClient> signedInClient()
    {
        signIn(session);
        return std::make_shared<ContextSharingClient>(shared(), service.transport());
    }

    // The case of what `task` threw, or none when it returned.
    template <class T>
    std::optional<ContextShareError> failureOf(QCoro::Task<T>& task)
    {
        // The wait has to happen inside the lambda, because that is where the task's exception is
        // thrown again.
        return test::thrownError<ContextShareFailure>([&] { test::waitFor(task); });
    }

    test::FakeContextShareTransport service;
};

enum class Operation { apps, list, share, revoke, retire };
enum class Reply { apps, list, grant, retired };

// The replies carry almost no content, since their kind is what the tests vary.
ContextShareReply replyOf(Reply reply)
{
    switch (reply) {
    case Reply::apps:
        return std::vector<ConnectedApp> {};
    case Reply::list:
        return ContextShareList {};
    case Reply::grant:
        return ContextShareGrant {};
    case Reply::retired:
        return ContextShareRetired { 7 };
    }
    return ContextShareRetired {};
}

// Brings operations with different result types down to one task type, so that a loop can treat
// them alike. Results are dropped, but an exception passes through `co_await` to whoever waits.
// The client is held by reference and must outlive the task.
QCoro::Task<void> run(ContextSharingClient& client, Operation operation)
{
    switch (operation) {
    case Operation::apps: {
        QCoro::Task<std::vector<ConnectedApp>> asking = client.apps();
        co_await std::move(asking);
        break;
    }
    case Operation::list: {
        QCoro::Task<ContextShareList> asking = client.list();
        co_await std::move(asking);
        break;
    }
    case Operation::share: {
        QCoro::Task<ContextShareGrant> asking = client.share({});
        co_await std::move(asking);
        break;
    }
    case Operation::revoke: {
        QCoro::Task<ContextShareGrant> asking = client.revoke({});
        co_await std::move(asking);
        break;
    }
    case Operation::retire: {
        QCoro::Task<void> asking = client.retire();
        co_await std::move(asking);
        break;
    }
    }
}

TEST_F(ContextSharingClientTest, AcceptsOnlyTheReplyOfItsOperation)
{
    const std::shared_ptr<ContextSharingClient> client = signedInClient();
    const std::map<Operation, Reply> accepted { { Operation::apps, Reply::apps }, { Operation::list, Reply::list },
        { Operation::share, Reply::grant }, { Operation::revoke, Reply::grant }, { Operation::retire, Reply::retired } };
    // Runs 5 x 4 = 20 pairs, of which five match. A list answered by a grant ends `unavailable`; a
    // share answered by a list ends `outcomeUnconfirmed`.
    for (const auto& [operation, wanted] : accepted) {
        for (const Reply reply : { Reply::apps, Reply::list, Reply::grant, Reply::retired }) {
            service.answer = [reply](const ContextShareRequest&) { return replyOf(reply); };
            QCoro::Task<void> running = run(*client, operation);
            const bool read = operation == Operation::apps || operation == Operation::list;
            const std::optional<ContextShareError> expected = reply == wanted
                ? std::nullopt
                : std::optional(read ? ContextShareError::unavailable : ContextShareError::outcomeUnconfirmed);
            EXPECT_EQ(failureOf(running), expected) << int(operation) << " answered by " << int(reply);
        }
    }
    // The map goes in enumerator order, so this first token belongs to an apps request.
    EXPECT_EQ(service.tokens.front(), kToken);
}

TEST_F(ContextSharingClientTest, SendsTheRequestUnchanged)
{
    const std::shared_ptr<ContextSharingClient> client = signedInClient();
    const ContextShareRevocation revocation { QUuid::createUuid(), 4, 9 };
    service.answer = [](const ContextShareRequest&) { return ContextShareGrant {}; };
    QCoro::Task<ContextShareGrant> revoking = client->revoke(revocation);
    test::waitFor(revoking);
    ASSERT_EQ(service.sent.size(), 1u);
    // Wrapping the revocation in the request variant compares its kind as well as its fields.
    EXPECT_EQ(service.sent[0], ContextShareRequest(revocation));
}

TEST_F(ContextSharingClientTest, PassesTransportErrorsThrough)
{
    const std::shared_ptr<ContextSharingClient> client = signedInClient();
    // A share is a change, yet a refusal the transport states plainly keeps its own case and isn't
    // turned into `outcomeUnconfirmed`.
    service.failures.push_back(std::make_exception_ptr(ContextShareFailure(ContextShareError::connectionLimit)));
    QCoro::Task<ContextShareGrant> sharing = client->share({});
    EXPECT_EQ(failureOf(sharing), ContextShareError::connectionLimit);
}

TEST_F(ContextSharingClientTest, ADroppedSignInLeavesAChangeUnconfirmedAndAReadRefused)
{
    const std::shared_ptr<ContextSharingClient> client = signedInClient();
    for (const auto& [operation, expected] : { std::pair(Operation::share, ContextShareError::outcomeUnconfirmed),
             std::pair(Operation::list, ContextShareError::accountChanged) }) {
        // The round before ended signed out, so each round signs in anew and binds its own client
        // to that sign-in.
        signIn(session);
        const std::shared_ptr<ContextSharingClient> bound = std::make_shared<ContextSharingClient>(shared(), service.transport());
        // Holding parks the request in the transport, so the sign-out falls between sending and
        // reply. Releasing earlier would let the operation finish while still signed in.
        service.held.holding = true;
        QCoro::Task<void> running = run(*bound, operation);
        test::runUntilIdle();
        // Unless a request is already out, the refusal could come from the check before sending,
        // which is a different case.
        ASSERT_EQ(service.sent.empty(), false);
        QCoro::Task<void> leaving = session.signOut();
        test::waitFor(leaving);
        service.held.holding = false;
        service.held.release();
        EXPECT_EQ(failureOf(running), expected);
        service.sent.clear();
    }
    // This client is still bound to the sign-in it was made with, so it is refused before anything
    // is sent.
    QCoro::Task<ContextShareList> afterwards = client->list();
    EXPECT_EQ(failureOf(afterwards), ContextShareError::accountChanged);
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(ContextSharingClientTest, NeedsACurrentIdentity)
{
    QCoro::Task<std::shared_ptr<ContextSharing>> making = contextSharingPerform(shared(), service.transport());
    EXPECT_EQ(failureOf(making), ContextShareError::signInRequired);
    // A null session is answered like a signed-out one.
    QCoro::Task<std::shared_ptr<ContextSharing>> noSession = contextSharingPerform(nullptr, service.transport());
    EXPECT_EQ(failureOf(noSession), ContextShareError::signInRequired);
    signIn(session);
    QCoro::Task<std::shared_ptr<ContextSharing>> signedIn = contextSharingPerform(shared(), service.transport());
    // The result is typed as plain sharing; the cast shows that it can retire ended shares too.
    // Making it costs no request.
    EXPECT_NE(dynamic_cast<ContextShareRetiring*>(test::waitFor(signedIn).get()), nullptr);
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(ContextSharingClientTest, SendsNothingOnceCancelled)
{
    const std::shared_ptr<ContextSharingClient> client = signedInClient();
    CancelToken cancel;
    // Cancelled before the call, so the client has to look at the token ahead of sending.
    cancel.cancel();
    QCoro::Task<std::vector<ConnectedApp>> asking = client->apps(cancel);
    EXPECT_THROW(test::waitFor(asking), Cancelled);
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(ContextSharingClientTest, RefusesASessionThatExpired)
{
    const std::shared_ptr<ContextSharingClient> client = signedInClient();
    // Two hours puts the clock past the session's life. The client was bound while the session was
    // valid, so the answer is `accountChanged` and not `signInRequired`.
    clock.setDate(clock.date() + 7200);
    QCoro::Task<std::vector<ConnectedApp>> asking = client->apps();
    EXPECT_EQ(failureOf(asking), ContextShareError::accountChanged);
    EXPECT_TRUE(service.sent.empty());
}

} // namespace
