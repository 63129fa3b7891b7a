/*
 * Follows the sharing model from its first load through sharing, retrying and stopping, with a
 * fake service that records requests and can hold them, fail them or lose their replies. `refresh`
 * obtains a client and loads the connected apps and the existing shares; changes are accepted once
 * that has made the model ready, and one at a time. A change whose reply is lost stays pending for
 * its app, and must be retried or stopped before a new share to that app. Losing the account
 * empties the model, and the next refresh asks for a new client.
 */
#include "ShareFixtures.h"
#include "context/PersonalContextSharingModel.h"
#include "runtime/ReferenceDate.h"
#include "support/Fixtures.h"
#include "support/context/DirectContextSharing.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

std::exception_ptr failure(ContextShareError error)
{
    return std::make_exception_ptr(ContextShareFailure(error));
}

class PersonalContextSharingModelTest : public test::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // Deliberately not in name order, so that sorting shows. The generation of 3 is what later
        // changes have to quote.
        service.apps = { gamma, beta };
        service.list.generation = 3;
    }

    std::unique_ptr<PersonalContextSharingModel> makeModel(bool retiring = true)
    {
        PersonalContextSharingModel::Source source = [this, retiring]() -> QCoro::Task<std::shared_ptr<ContextSharing>> {
            // Counts the times the model asks for a client, which tells whether it kept the old
            // one.
            ++clientsMade;
            if (sourceFailure)
                std::rethrow_exception(std::exchange(sourceFailure, nullptr));
            // The two clients differ in whether they can retire ended shares, which matters when
            // the connection limit is reached.
            if (retiring)
                co_return std::make_shared<test::DirectRetiringContextSharing>(service);
            co_return std::make_shared<test::DirectContextSharing>(service);
        };
        return std::make_unique<PersonalContextSharingModel>(std::move(source));
    }

    std::unique_ptr<PersonalContextSharingModel> readyModel(bool retiring = true)
    {
        // Loads the model and then forgets the requests this took, so a test sees just the ones it
        // causes itself. The phase is checked with `EXPECT` because `ASSERT` needs a function that
        // returns nothing.
        auto model = makeModel(retiring);
        refresh(*model);
        EXPECT_EQ(model->phase().kind, PersonalContextSharingModel::Phase::Kind::ready);
        service.sent.clear();
        return model;
    }

    void refresh(PersonalContextSharingModel& model)
    {
        QCoro::Task<void> refreshing = model.refresh();
        test::waitFor(refreshing);
    }

    bool share(PersonalContextSharingModel& model, const ConnectedApp& app)
    {
        // One reading of the clock serves the approval, the export and the share, so they agree on
        // what has expired.
        const double now = clock.date();
        QCoro::Task<bool> sharing = model.share(app, test::exportOf({ test::approvedEntry(now) }, now), now);
        return test::waitFor(sharing);
    }

    bool stop(PersonalContextSharingModel& model, const ConnectedApp& app)
    {
        QCoro::Task<bool> stopping = model.stopSharing(app);
        return test::waitFor(stopping);
    }

    std::vector<ContextShareSubmission> submissions() const
    {
        // Picks the shares out of the log in sending order, passing over the loads and other
        // requests in between.
        std::vector<ContextShareSubmission> sent;
        for (const ContextShareRequest& request : service.sent) {
            if (const auto* submission = std::get_if<ContextShareSubmission>(&request))
                sent.push_back(*submission);
        }
        return sent;
    }

    std::vector<ContextShareRevocation> revocations() const
    {
        std::vector<ContextShareRevocation> sent;
        for (const ContextShareRequest& request : service.sent) {
            if (const auto* revocation = std::get_if<ContextShareRevocation>(&request))
                sent.push_back(*revocation);
        }
        return sent;
    }

    ContextShareGrant grantFor(const ConnectedApp& app, qint64 revision, std::optional<double> expiresAt, bool active = true)
    {
        // A new connection identifier on every call keeps several grants for one app distinct.
        return { QUuid::createUuid(), app.id, revision, std::nullopt, expiresAt, std::nullopt, active };
    }

    // The capital matters: by character code `Gamma` would sort before `beta`, and the rows are
    // expected the other way round, so names are compared without regard to case.
    const ConnectedApp gamma { QUuid::createUuid(), QStringLiteral("Gamma") };
    const ConnectedApp beta { QUuid::createUuid(), QStringLiteral("beta") };
    test::FakeContextShareTransport service;
    std::exception_ptr sourceFailure;
    int clientsMade = 0;
};

const QString kUnconfirmedBeta
    = QStringLiteral("We couldn't confirm that change with beta. Try again. It sends the same request, never a second one.");

TEST_F(PersonalContextSharingModelTest, RowsSortConnectedAppsByNameThenGoneAppsByIdentifier)
{
    // The identifiers are fixed so that their order is known. The grants are passed with B first,
    // and the rows must still come out with A first.
    const QUuid goneA(QStringLiteral("{0A000000-0000-0000-0000-000000000000}"));
    const QUuid goneB(QStringLiteral("{0B000000-0000-0000-0000-000000000000}"));
    const ContextShareGrant dated = grantFor(beta, 1, clock.date() + 10);
    const ContextShareGrant undated = grantFor(beta, 2, std::nullopt);
    const ContextShareGrant ended = grantFor(gamma, 5, clock.date() + 99, false);
    const ContextShareGrant toB { QUuid::createUuid(), goneB, 1, std::nullopt, std::nullopt, std::nullopt, true };
    const ContextShareGrant toA { QUuid::createUuid(), goneA, 1, std::nullopt, std::nullopt, std::nullopt, true };
    const auto rows = PersonalContextSharingModel::makeRows({ gamma, beta }, { undated, dated, ended, toB, toA });
    const QString gone = QStringLiteral("App no longer connected");
    // `beta` has two active grants, and the dated one wins although the undated one comes earlier
    // in the list and has the higher revision. The ended grant leaves `gamma` with a row but no
    // share. An app that is gone has no known name, so a general phrase takes its place.
    EXPECT_EQ(rows,
        (std::vector<PersonalContextSharingModel::Row> { { beta, dated, false }, { gamma, std::nullopt, false },
            { { goneA, gone }, toA, true }, { { goneB, gone }, toB, true } }));
}

TEST_F(PersonalContextSharingModelTest, AFailedLoadNamesNoAppAndDropsTheAccountOnlyForSignIn)
{
    auto model = makeModel();
    // Holds the requests for the apps and the list, so that one can fail while the other is still
    // waiting.
    service.held.holding = true;
    QCoro::Task<void> failing = model->refresh();
    test::runUntilIdle();
    service.failures.push_back(std::make_exception_ptr(std::runtime_error("wire")));
    // Lets just the first request go, and it meets the queued failure. The second stays held and
    // can end only by being cancelled.
    service.held.releaseFirst();
    test::waitFor(failing);
    // Gives the abandoned request a turn of the event loop to wind up before the count is read.
    test::runUntilIdle();
    service.held.holding = false;
    // An error of no sharing type is shown as `unavailable`.
    EXPECT_EQ(model->phase(), PersonalContextSharingModel::Phase::failed(ContextShareError::unavailable));
    EXPECT_EQ(model->message(), QStringLiteral("Sharing isn't available right now. Nothing changed. Try again later."));
    EXPECT_EQ(service.cancelledRequests, 1) << "the list is abandoned when the apps fail";
    refresh(*model);
    // An ordinary failure keeps the client, and the next refresh uses it again.
    EXPECT_EQ(clientsMade, 1);
    service.failures.push_back(failure(ContextShareError::accountChanged));
    refresh(*model);
    EXPECT_EQ(model->message(), QStringLiteral("Sign in to Cantomelle again, then refresh."));
    EXPECT_TRUE(model->rows().empty());
    // Losing the account drops the client but doesn't replace it at once. The new one is made by
    // the refresh after that, which brings the count to 2.
    EXPECT_EQ(clientsMade, 1);
    refresh(*model);
    EXPECT_EQ(clientsMade, 2);
}

TEST_F(PersonalContextSharingModelTest, OnlyTheLatestOfOverlappingReloadsCounts)
{
    auto model = makeModel();
    service.held.holding = true;
    QCoro::Task<void> first = model->refresh();
    test::runUntilIdle();
    // Changed while the first reload is still held, so the outcome should show one row for `beta`.
    service.apps = { beta };
    QCoro::Task<void> second = model->refresh();
    test::runUntilIdle();
    // The model is expected to end ready and without a message although this failure is queued,
    // which holds only if it is spent on the reload that was overtaken.
    service.failures.push_back(failure(ContextShareError::changed));
    service.held.holding = false;
    service.held.release();
    test::waitFor(first);
    test::waitFor(second);
    EXPECT_EQ(model->phase().kind, PersonalContextSharingModel::Phase::Kind::ready);
    ASSERT_EQ(model->rows().size(), 1u);
    EXPECT_EQ(model->rows()[0].app, beta);
    EXPECT_EQ(model->message(), std::nullopt);
}

TEST_F(PersonalContextSharingModelTest, RefusesChangesUntilReadyAndOneAtATime)
{
    auto model = makeModel();
    // Before the first load there is nothing to wait for, so no message is given. During a load
    // the same refusal does ask the user to wait.
    EXPECT_FALSE(share(*model, beta));
    EXPECT_EQ(model->message(), std::nullopt) << "idle is refused silently";

    service.held.holding = true;
    QCoro::Task<void> loading = model->refresh();
    test::runUntilIdle();
    EXPECT_FALSE(share(*model, beta));
    EXPECT_EQ(model->message(), QStringLiteral("Wait for the current change to finish, then try again."));
    service.held.holding = false;
    service.held.release();
    test::waitFor(loading);

    service.held.holding = true;
    const double now = clock.date();
    // Started by hand, since the `share` helper would wait for a reply that is being held.
    QCoro::Task<bool> sharing = model->share(beta, test::exportOf({ test::approvedEntry(now) }, now), now);
    test::runUntilIdle();
    EXPECT_EQ(model->working(), beta.id);
    const std::size_t sentBefore = service.sent.size();
    QCoro::Task<void> refreshing = model->refresh();
    // Finishes although the transport is still holding, because the refresh returns without
    // sending. If it sent a request, this wait would not end.
    test::waitFor(refreshing);
    EXPECT_EQ(service.sent.size(), sentBefore) << "a refresh during a change sends nothing";
    service.held.holding = false;
    service.held.release();
    EXPECT_TRUE(test::waitFor(sharing));
    EXPECT_EQ(model->working(), std::nullopt);
}

TEST_F(PersonalContextSharingModelTest, ASharedRowCarriesItsGrantAndASecondShareReplacesIt)
{
    // The ended grant comes first and has the higher revision, 9, so a model that took the first
    // or the newest grant would be caught. The share must quote the active one, with revision 2.
    const ContextShareGrant ended = grantFor(beta, 9, std::nullopt, false);
    const ContextShareGrant active = grantFor(beta, 2, clock.date() + 100);
    service.list.connections = { ended, active };
    auto model = readyModel();
    EXPECT_TRUE(share(*model, beta));
    ASSERT_EQ(submissions().size(), 1u);
    // Keeping the connection identifier is what makes this a replacement and not a second
    // connection.
    EXPECT_EQ(submissions()[0].connectionID, active.connectionID);
    EXPECT_EQ(submissions()[0].revision, 2);
    EXPECT_EQ(submissions()[0].generation, 3);
    EXPECT_EQ(model->message(), QStringLiteral("Shared with beta until ")
            + ReferenceDate::format(submissions()[0].snapshot.expiresAt, QStringLiteral("yMMMd")) + u'.');

    EXPECT_TRUE(share(*model, gamma));
    // `gamma` has no grant, so its share starts a connection: revision 0 and a newly made
    // identifier.
    EXPECT_EQ(submissions()[1].revision, 0);
    EXPECT_FALSE(submissions()[1].connectionID.isNull());
    EXPECT_NE(submissions()[1].requestID, submissions()[0].requestID);
}

TEST_F(PersonalContextSharingModelTest, AnExpiredApprovalSendsNothing)
{
    auto model = readyModel();
    const double now = clock.date();
    ContextEntry expired = test::approvedEntry(now);
    // An approval that ends exactly now counts as expired.
    expired.approval->expiresAt = now;
    QCoro::Task<bool> sharing = model->share(beta, test::exportOf({ expired }, now), now);
    EXPECT_FALSE(test::waitFor(sharing));
    EXPECT_EQ(model->message(), QStringLiteral("Choose reviewed entries that haven't expired, then try again."));
    EXPECT_TRUE(service.sent.empty());
    // Nothing was sent, so there is nothing to confirm and the app isn't blocked.
    EXPECT_EQ(model->pendingChange(beta.id), std::nullopt);
}

TEST_F(PersonalContextSharingModelTest, AnUnconfirmedShareIsSentAgainIdentically)
{
    auto model = readyModel();
    // Loses the reply and not the request, so the model can't tell whether the share took effect.
    service.dropNextReply = std::make_exception_ptr(std::runtime_error("reply lost"));
    EXPECT_FALSE(share(*model, beta));
    EXPECT_EQ(model->message(), kUnconfirmedBeta);
    ASSERT_TRUE(model->pendingChange(beta.id));
    // A new share would be a different request, so it is refused while the first is unconfirmed.
    // The count stays at one.
    EXPECT_FALSE(share(*model, beta));
    EXPECT_EQ(model->message(), QStringLiteral("Finish the unconfirmed change for beta first: try again or stop sharing."));
    EXPECT_EQ(submissions().size(), 1u);

    // `beta` sorts first, so this is its row.
    QCoro::Task<bool> retrying = model->retry(model->rows()[0]);
    EXPECT_TRUE(test::waitFor(retrying));
    ASSERT_EQ(submissions().size(), 2u);
    // The whole submission is repeated, so the service can recognise it as the same one whether or
    // not the first arrived.
    EXPECT_EQ(submissions()[1], submissions()[0]);
    EXPECT_EQ(model->pendingChange(beta.id), std::nullopt);
}

TEST_F(PersonalContextSharingModelTest, AConnectionLimitRetiresEndedSharesWhereTheClientCan)
{
    struct Case {
        bool retiring;
        bool retireFails;
        const char* message;
    };
    // The cases are a client that clears ended shares, one that tries and fails, and one that
    // can't. The last two look the same to the user.
    for (const Case& c : { Case { true, false, "Ended shares were cleared to make room. Share again." },
             Case { true, true, "You've reached the limit of saved shares. Stop a share you no longer need, then try again." },
             Case { false, false,
                 "You've reached the limit of saved shares. Stop a share you no longer need, then try again." } }) {
        auto model = readyModel(c.retiring);
        service.failures.push_back(failure(ContextShareError::connectionLimit));
        // Failures are used up in order: the first meets the share and this one the request to
        // retire.
        if (c.retireFails)
            service.failures.push_back(failure(ContextShareError::unavailable));
        EXPECT_FALSE(share(*model, beta));
        EXPECT_EQ(model->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(model->pendingChange(beta.id), std::nullopt);
        // Looks for the request and not its success, so it is true in the second case as well.
        const bool retired = std::any_of(service.sent.begin(), service.sent.end(),
            [](const ContextShareRequest& r) { return std::holds_alternative<ContextShareRetireRequest>(r); });
        EXPECT_EQ(retired, c.retiring);
        EXPECT_EQ(submissions().size(), 1u) << "the share is not sent again";
        // The service is common to all the cases, though each has its own model.
        service.sent.clear();
    }
}

TEST_F(PersonalContextSharingModelTest, StoppingAnUnconfirmedShareReloadsThenRevokesIt)
{
    // The share's reply is lost in both rounds, but only in the first did the service record the
    // share. The model can't see the difference until it reloads.
    for (const bool recorded : { true, false }) {
        // Undoes what the round before left with the service, so both start at generation 3
        // without connections.
        service.list = { 3, {} };
        auto model = readyModel();
        if (recorded)
            service.dropNextReply = std::make_exception_ptr(std::runtime_error("reply lost"));
        else
            service.answer = [](const ContextShareRequest&) -> ContextShareReply { throw std::runtime_error("lost"); };
        EXPECT_FALSE(share(*model, beta));
        service.answer = nullptr;
        // Copied before the log is cleared, as the revocation has to name this connection.
        const ContextShareSubmission pending = submissions().at(0);
        service.sent.clear();

        service.dropNextReply = std::make_exception_ptr(std::runtime_error("revoke reply lost"));
        EXPECT_FALSE(stop(*model, beta));
        ASSERT_EQ(revocations().size(), 1u);
        EXPECT_TRUE(std::holds_alternative<ContextShareAppsRequest>(service.sent.at(0))) << "reloaded first";
        // Recording the share moved the service from generation 3 to 4 and gave the grant revision
        // 1. If the share never arrived, the reload still finds 3, and the revocation quotes
        // revision 0 with the identifier from the pending share.
        const qint64 generation = recorded ? 4 : 3;
        EXPECT_EQ(revocations()[0], (ContextShareRevocation { pending.connectionID, generation, recorded ? 1 : 0 }));
        EXPECT_EQ(model->pendingChange(beta.id), PersonalContextSharingModel::Pending(revocations()[0]))
            << "a pending revoke takes the share's place";

        // The pending revocation is sent again unchanged, and its reply clears the entry.
        EXPECT_TRUE(stop(*model, beta));
        EXPECT_EQ(revocations().at(1), revocations()[0]);
        EXPECT_EQ(model->pendingChange(beta.id), std::nullopt);
        service.sent.clear();
    }
}

TEST_F(PersonalContextSharingModelTest, StoppingWithoutAGrantSendsNothing)
{
    auto model = readyModel();
    // `gamma` has neither a grant nor a pending change, so there is nothing to revoke.
    EXPECT_FALSE(stop(*model, gamma));
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(PersonalContextSharingModelTest, LosingTheAccountDuringAChangeEmptiesTheModel)
{
    // `gamma` needs a grant so that stopping it sends something, while `beta` is given an
    // unconfirmed change.
    service.list.connections = { grantFor(gamma, 1, clock.date() + 100) };
    auto model = readyModel();
    service.dropNextReply = std::make_exception_ptr(std::runtime_error("reply lost"));
    EXPECT_FALSE(share(*model, beta));
    service.failures.push_back(failure(ContextShareError::accountChanged));
    EXPECT_FALSE(stop(*model, gamma));
    EXPECT_EQ(model->phase(), PersonalContextSharingModel::Phase::failed(ContextShareError::accountChanged));
    EXPECT_EQ(model->message(), QStringLiteral("Sign in to Cantomelle again, then refresh."));
    EXPECT_TRUE(model->rows().empty());
    // The pending change belonged to the lost account, so it goes as well, although the failure
    // came from a change to another app.
    EXPECT_EQ(model->pendingChange(beta.id), std::nullopt);
    EXPECT_EQ(model->list(), std::nullopt);
}

} // namespace
