/*
 * Stages, sends and reviews permanent deletions in coroutines that share the core instead of
 * pointing at the engine. Staging and resolving are one store update each; sending and reviewing
 * take the single request slot and place the network wait between two store accesses. A deletion
 * goes from begin() to requestDeletion(); after a conflict, conflictReview() fetches the server's
 * form and resolve() stages a deletion that can be requested again. resumeDeletions() sends
 * outstanding ones through the same path as requestDeletion(), one at a time.
 */
#include "sync/engine/SyncPrivacyEngine.h"

#include "sync/engine/SyncEngineCore.h"
#include "sync/engine/SyncEngineFailure.h"
#include "syncrecords/SyncFailure.h"
#include "sync/engine/SyncRefusal.h"

#include <algorithm>
#include <exception>
#include <set>
#include <vector>

namespace cantomelle {

namespace {

constexpr std::size_t mostResentDeletions = 8;

} // namespace

// What the engine keeps, shared with its running request so that the request can end safely
// after the engine is gone. Main thread only.
struct SyncPrivacyEngineCore {
    // The id lets a request recognise the slot as its own; the token lets the engine's destructor
    // cancel it.
    struct Active {
        QUuid id;
        CancelToken token;
    };

    std::shared_ptr<SyncStoreQueue> store;
    SyncSessionIdentity session;
    std::shared_ptr<SyncSessionFence> fence;
    SyncControlTransport controls;
    std::function<double()> now;
    // New for each core, so a conflict review made by an earlier engine does not match, even for
    // the same account.
    QUuid identity = QUuid::createUuid();
    std::optional<Active> active;
    // Deletions the server or the state refused for good; no resend of this engine sends them.
    sync::UuidSet setAside;

    // Cancellation is tested first, so a cancelled caller gets that failure even when the session
    // has expired as well. An expiry equal to the clock counts as expired: with expiresAt 1000 the
    // session is refused once now() gives 1000. The empty body at the end runs nothing; the call
    // is there for the fence's own test.
    void checkSession(const CancelToken& token) const
    {
        token.throwIfCancelled();
        // The session's own expiry decides too, whatever the fence's clock says.
        if (!(session.expiresAt > now()))
            throw SyncEngineFailureError(SyncEngineFailure::sessionUnavailable);
        fence->run(token, [] {});
    }

    // begin() and resolve() ask this too, although they never take the slot, so they do not start
    // staging while a request is in flight.
    void refuseWhenBusy() const
    {
        if (active)
            throw SyncEngineFailureError(SyncEngineFailure::busy);
    }

    // Runs `body` over the state inside the fence, after the session test.
    template <class Body> auto fencedRead(const CancelToken& token, Body body)
    {
        // `this` is captured bare. The calling coroutine holds the core by shared pointer and
        // awaits the read, which keeps it alive until the body has run.
        auto inside = [this, token, body = std::move(body)](const SyncDeviceState& state) mutable {
            return fence->run(token, [&] {
                // This enters the fence a second time from within run(), so the fence has to allow
                // nested entry.
                checkSession(token);
                return body(state);
            });
        };
        return store->read(std::move(inside));
    }

    // Runs `body` over the state inside the fence, after the session test, and writes it.
    template <class Body> auto fencedUpdate(const CancelToken& token, Body body)
    {
        // The fence is handed to the store's update() here; a run() around the body alone would
        // end before the changed state is written.
        auto inside = [this, token, body = std::move(body)](SyncDeviceState& state) mutable {
            checkSession(token);
            return body(state);
        };
        return store->update(fence, token, std::move(inside));
    }
};

namespace {

using Core = SyncPrivacyEngineCore;

// Holds the engine's one request slot for the life of a request.
class ActiveSlot {
public:
    // Overwrites whatever the slot holds, so refuseWhenBusy() must have passed first, with no
    // suspension in between.
    ActiveSlot(std::shared_ptr<Core> core, CancelToken token) : m_core(std::move(core))
    {
        m_core->active.emplace(Core::Active { m_id, std::move(token) });
    }
    ~ActiveSlot()
    {
        // The engine's destructor may have emptied the slot already. Comparing ids makes sure that
        // only this request's own entry is cleared.
        if (m_core->active && m_core->active->id == m_id)
            m_core->active.reset();
    }
    ActiveSlot(const ActiveSlot&) = delete;
    ActiveSlot& operator=(const ActiveSlot&) = delete;

private:
    std::shared_ptr<Core> m_core;
    QUuid m_id = QUuid::createUuid();
};

QCoro::Task<void> sendDeletion(std::shared_ptr<Core> core, SyncPrivacyDeletion deletion, CancelToken token)
{
    auto reading = core->fencedRead(token, [&core, &deletion](const SyncDeviceState& state) {
        const auto stored = state.privacyDeletions.find(deletion.recordID);
        // Compares the whole deletion, not just its record: one that was answered or staged anew
        // since the caller got it is not sent.
        if (deletion.receipt || stored == state.privacyDeletions.end() || !(stored->second == deletion))
            fail(SyncFailure::invalidAction);
        return core->controls.startDelete(deletion.recordID, deletion.baseRevision);
    });
    SyncRequest<SyncPrivacyReceipt> request = co_await std::move(reading);
    checkStarted(request, [&] { core->checkSession(token); });
    auto awaiting = awaitResult(std::move(request), token);
    const SyncPrivacyReceipt receipt = co_await std::move(awaiting);
    // If the session ended during the wait, the receipt is not stored and the deletion still
    // counts as outstanding.
    core->checkSession(token);
    auto attaching = core->fencedUpdate(
        token, [&receipt, &deletion](SyncDeviceState& state) { state.attachPrivacyReceipt(receipt, deletion); });
    co_await std::move(attaching);
}

// Carries the record and consent id out of the first read as copies, next to the request, because
// references into the state must not be kept across the network wait.
struct AskedReview {
    SyncRecord prior;
    QUuid consent;
    SyncRequest<SyncPrivacyReview> request;
};

QCoro::Task<SyncPrivacyConflictReview> runConflictReview(
    std::shared_ptr<Core> core, SyncPrivacyDeletion deletion, CancelToken token)
{
    auto asking = core->fencedRead(token, [&core, &deletion](const SyncDeviceState& state) {
        const auto held = state.replica.records.find(deletion.recordID);
        if (held == state.replica.records.end())
            fail(SyncFailure::missing);
        state.requirePrivacyConflict(deletion, held->second, state.consentID);
        return AskedReview { held->second, state.consentID, core->controls.startReview(deletion.recordID) };
    });
    AskedReview asked = co_await std::move(asking);
    checkStarted(asked.request, [&] { core->checkSession(token); });
    auto awaiting = awaitResult(std::move(asked.request), token);
    const SyncPrivacyReview review = co_await std::move(awaiting);
    auto checking = core->fencedRead(token, [&](const SyncDeviceState& state) {
        // Passes in the record and consent as they were before the wait, so that the state can be
        // compared with what the request was based on.
        state.checkPrivacyConflictReview(review, deletion, asked.prior, asked.consent);
        return SyncPrivacyConflictReview { review, core->identity, asked.consent, asked.prior, deletion };
    });
    co_return co_await std::move(checking);
}

QCoro::Task<void> runRequest(std::shared_ptr<Core> core, SyncPrivacyDeletion deletion, CancelToken caller)
{
    core->refuseWhenBusy();
    core->checkSession(caller);
    // The slot gets this child token, so the engine's destructor cancels the request through it
    // and not through the caller's own token.
    const CancelToken token = caller.child();
    // Nothing is awaited between the busy test and this line, so on the main thread no second
    // request can get in between.
    const ActiveSlot slot(core, token);
    auto sending = sendDeletion(core, std::move(deletion), token);
    co_await std::move(sending);
}

QCoro::Task<SyncPrivacyConflictReview> runReview(
    std::shared_ptr<Core> core, SyncPrivacyDeletion deletion, CancelToken caller)
{
    core->refuseWhenBusy();
    core->checkSession(caller);
    const CancelToken token = caller.child();
    const ActiveSlot slot(core, token);
    auto reviewing = runConflictReview(core, std::move(deletion), token);
    co_return co_await std::move(reviewing);
}

QCoro::Task<SyncPrivacyDeletion> runBegin(std::shared_ptr<Core> core, SyncRecord record, QUuid consentID,
    std::optional<SyncPrivacyDeletion> replacing, CancelToken caller)
{
    core->refuseWhenBusy();
    core->checkSession(caller);
    // The account comes from the session, not from the caller. The captured references point into
    // this coroutine's frame, which lasts until the update has been awaited.
    auto staging = core->fencedUpdate(caller, [&](SyncDeviceState& state) {
        return state.stagePrivacyDeletion(core->session.accountID, record, consentID, replacing);
    });
    co_return co_await std::move(staging);
}

QCoro::Task<SyncPrivacyDeletion> runResolve(
    std::shared_ptr<Core> core, SyncPrivacyConflictReview review, CancelToken caller)
{
    core->refuseWhenBusy();
    core->checkSession(caller);
    // Tested before the store is touched: a review from another engine leaves the state as it is.
    if (review.engineID != core->identity)
        fail(SyncFailure::invalidAction);
    auto staging = core->fencedUpdate(caller, [&review](SyncDeviceState& state) {
        return state.restagePrivacyDeletion(review.observation, review.conflict, review.prior, review.consent);
    });
    co_return co_await std::move(staging);
}

// The busy test is left to runRequest(), so with nothing to send this gives 0 even while another
// request runs.
QCoro::Task<int> runResume(std::shared_ptr<Core> core, CancelToken caller)
{
    core->checkSession(caller);
    auto reading = core->store->read([&core, &caller](const SyncDeviceState& state) {
        core->checkSession(caller);
        std::vector<SyncPrivacyDeletion> waiting;
        for (const auto& [recordID, deletion] : state.privacyDeletions) {
            if (deletion.isOutstanding() && !core->setAside.contains(deletion.id))
                waiting.push_back(deletion);
        }
        // The id order is the order of the ids' upper-case text.
        std::sort(waiting.begin(), waiting.end(),
            [](const SyncPrivacyDeletion& a, const SyncPrivacyDeletion& b) { return sync::UuidOrder {}(a.id, b.id); });
        // With 11 waiting, the 8 lowest ids are sent now; once those have receipts, a later call
        // reaches the other 3.
        if (waiting.size() > mostResentDeletions)
            waiting.resize(mostResentDeletions);
        return waiting;
    });
    const std::vector<SyncPrivacyDeletion> kept = co_await std::move(reading);
    int sent = 0;
    std::exception_ptr firstRefusal;
    for (const SyncPrivacyDeletion& deletion : kept) {
        std::exception_ptr failure;
        try {
            auto sending = runRequest(core, deletion, caller);
            co_await std::move(sending);
            // Reached only after the receipt was stored, so refused deletions are not counted.
            ++sent;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            continue;
        // One refused deletion must not hold up the others, nor the passes that follow a resend.
        if (!isSyncRefusal(failure))
            std::rethrow_exception(failure);
        core->setAside.insert(deletion.id);
        if (!firstRefusal)
            firstRefusal = failure;
    }
    // The refusal replaces the count: with five kept and only the second refused, four are sent
    // and stored, yet the caller gets the exception and not 4.
    if (firstRefusal)
        std::rethrow_exception(firstRefusal);
    co_return sent;
}

} // namespace

SyncPrivacyEngine::SyncPrivacyEngine(std::shared_ptr<SyncStoreQueue> store, SyncSessionIdentity session,
    std::shared_ptr<SyncSessionFence> fence, SyncControlTransport controls, std::function<double()> now)
{
    // Must come before `store` is moved into the core below.
    if (store->store().accountID() != session.accountID)
        fail(SyncFailure::wrongAccount);
    m_core = std::make_shared<Core>();
    m_core->store = std::move(store);
    m_core->session = session;
    m_core->fence = std::move(fence);
    m_core->controls = std::move(controls);
    m_core->now = std::move(now);
}

SyncPrivacyEngine::~SyncPrivacyEngine()
{
    // Empties the slot before cancelling, so the request's ActiveSlot finds nothing to clear
    // whenever it unwinds.
    if (const std::optional<Core::Active> active = std::exchange(m_core->active, std::nullopt))
        active->token.cancel();
}

const QUuid& SyncPrivacyEngine::identity() const
{
    return m_core->identity;
}

void SyncPrivacyEngine::checkSession(const CancelToken& token) const
{
    m_core->checkSession(token);
}

// Like the methods below, hands the core to the coroutine by shared pointer, so the task can
// finish after the engine is gone. Failures, the busy one included, arrive when the task is
// awaited.
QCoro::Task<SyncPrivacyDeletion> SyncPrivacyEngine::begin(
    SyncRecord record, QUuid consentID, std::optional<SyncPrivacyDeletion> replacing, CancelToken caller)
{
    return runBegin(m_core, std::move(record), consentID, std::move(replacing), std::move(caller));
}

QCoro::Task<void> SyncPrivacyEngine::requestDeletion(SyncPrivacyDeletion deletion, CancelToken caller)
{
    return runRequest(m_core, std::move(deletion), std::move(caller));
}

QCoro::Task<SyncPrivacyConflictReview> SyncPrivacyEngine::conflictReview(
    SyncPrivacyDeletion deletion, CancelToken caller)
{
    return runReview(m_core, std::move(deletion), std::move(caller));
}

QCoro::Task<SyncPrivacyDeletion> SyncPrivacyEngine::resolve(SyncPrivacyConflictReview review, CancelToken caller)
{
    return runResolve(m_core, std::move(review), std::move(caller));
}

QCoro::Task<int> SyncPrivacyEngine::resumeDeletions(CancelToken caller)
{
    return runResume(m_core, std::move(caller));
}

} // namespace cantomelle
