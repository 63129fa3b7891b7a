/*
 * Runs one pass as a chain of coroutines: a batch of pending mutations is picked, sent one after
 * another, and then server pages are pulled into the device state. A request starts inside a store
 * read and its answer is written by a later store update, so the state is not held during the
 * network wait. Session, cancellation and consent are tested again around the waits, because they
 * can change while a coroutine is suspended. Refused mutations are noted in the shared core, not
 * in the pass, so later passes on the same core skip them too.
 */
#include "sync/engine/SyncPassStep.h"

#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/engine/SyncRefusal.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace cantomelle {

namespace {

constexpr std::size_t maximumMutations = 8;
constexpr int maximumPages = 8;

// Rethrows the stored failure to learn its type. `error` must not be null, which pull() makes sure
// of by testing `failure` first.
bool isTooLarge(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncHTTPFailureError& e) {
        return e.tooLarge();
    } catch (...) {
        return false;
    }
}

// The store bodies capture `this`, so the object must outlive each task it hands out. passStep()
// keeps it in its own coroutine frame and awaits one task before it starts the next.
class SyncPass {
public:
    SyncPass(
        std::shared_ptr<SyncEngineCore> core, SyncScope scope, QUuid consentID, QUuid generation, CancelToken token)
        : m_core(std::move(core)), m_scope(scope), m_consentID(consentID), m_generation(generation),
          m_token(std::move(token))
    {
    }

    QCoro::Task<std::vector<SyncMutation>> choose()
    {
        check();
        auto reading = m_core->store->read([this](const SyncDeviceState& state) {
            check();
            consentTest(state);
            std::vector<SyncMutation> chosen = sendable(state);
            // The cut keeps the front of the sending order: with 11 sendable mutations the first 8
            // are chosen, and the other 3 make idleTest() answer moreWork if they still wait then.
            if (chosen.size() > maximumMutations)
                chosen.resize(maximumMutations);
            return chosen;
        });
        std::vector<SyncMutation> chosen = co_await std::move(reading);
        check();
        co_return chosen;
    }

    // Sends `mutation` when it is still pending as it was chosen; a refusal is kept for the end.
    QCoro::Task<void> send(SyncMutation mutation)
    {
        std::exception_ptr failure;
        try {
            auto sending = sendOne(mutation);
            co_await std::move(sending);
        } catch (...) {
            // Keeps the failure alive beyond the handler, so that it can be sorted below and
            // perhaps rethrown only at the end of the pass.
            failure = std::current_exception();
        }
        if (!failure)
            co_return;
        if (!isSyncRefusal(failure))
            std::rethrow_exception(failure);
        // Takes the mutation out of what sendable() gives. Otherwise it would fill a place in
        // later batches and keep idleTest() from answering idle.
        m_core->setAside.insert(mutation.id);
        if (!m_firstRefusal)
            m_firstRefusal = failure;
    }

    // Asks for pages from the stored cursor until one does not move it, maintenance is pending or
    // the page limit is reached. `pages` counts applied pages only, so repeats with a smaller size
    // do not use up the limit.
    QCoro::Task<SyncPassResult> pull()
    {
        int pageSize = syncPullPageSize;
        for (int pages = 0;;) {
            auto reading = m_core->store->read([this, pageSize](const SyncDeviceState& state) {
                check();
                consentTest(state);
                // Read in the same access that starts the request, so `after` is exactly the
                // cursor the page was asked from; the comparison with `through` below relies on
                // that.
                const qint64 after = state.replica.cursor(m_scope);
                return std::pair { after, m_core->transport.startPull(m_scope, after, pageSize) };
            });
            auto [after, request] = co_await std::move(reading);
            checkStarted(request, [this] { check(); });
            std::optional<SyncServerPage> page;
            std::exception_ptr failure;
            try {
                auto awaiting = awaitResult(std::move(request), m_token);
                page.emplace(co_await std::move(awaiting));
            } catch (...) {
                failure = std::current_exception();
            }
            // A page too large to be answered is asked again, from the same cursor, for fewer records.
            if (failure && (pageSize == 1 || !isTooLarge(failure)))
                std::rethrow_exception(failure);
            check();
            if (failure) {
                // Halving ends at 1, where a further failure is thrown. If the full size were 100
                // and both 100 and 50 were too large, 25 would be asked; after that page is
                // applied the size goes back to 50, then 100.
                pageSize /= 2;
                continue;
            }
            if (page->scope != m_scope)
                fail(SyncFailure::invalidRecord);
            auto applying = m_core->store->update(m_core->fence, m_token, [this, &page](SyncDeviceState& state) {
                check();
                state.applyServerPage(*page, m_consentID);
            });
            co_await std::move(applying);
            check();
            pageSize = std::min(syncPullPageSize, pageSize * 2);
            // Tested before the cursor, so a page that brought nothing still gives moreWork while
            // the server reports maintenance. An absent flag counts as false.
            if (page->maintenancePending.value_or(false))
                co_return SyncPassResult::moreWork;
            if (page->through == after) {
                auto testing = idleTest();
                co_return co_await std::move(testing);
            }
            // Counted after the cursor test: seven pages that move the cursor and an eighth that
            // does not still reach idleTest(), while eight that all move it give moreWork.
            if (++pages == maximumPages)
                co_return SyncPassResult::moreWork;
        }
    }

    // Called after the pull, so a refused mutation does not keep the server's changes from
    // arriving. When it throws, the refusal takes the place of the pass result.
    void endWithRefusal() const
    {
        if (m_firstRefusal)
            std::rethrow_exception(m_firstRefusal);
    }

private:
    void check() const { m_core->check(m_generation, m_token, m_scope); }

    // Fails with `disabled`, which isSyncRefusal() does not count as a refusal. Consent withdrawn
    // during a send therefore ends the pass instead of setting the mutation aside.
    void consentTest(const SyncDeviceState& state) const
    {
        if (state.consentID != m_consentID || !state.enabledScopes.contains(m_scope))
            fail(SyncFailure::disabled);
    }

    // The scope's sendable mutations in sending order, less those set aside.
    std::vector<SyncMutation> sendable(const SyncDeviceState& state) const
    {
        std::vector<SyncMutation> mutations = state.pendingMutations(m_consentID);
        std::erase_if(mutations,
            [this](const SyncMutation& m) { return scopeOf(m.kind) != m_scope || m_core->setAside.contains(m.id); });
        return mutations;
    }

    // Returns normally without sending when the pending entry no longer equals the chosen mutation
    // in full, so send() goes on as if it had succeeded.
    QCoro::Task<void> sendOne(SyncMutation mutation)
    {
        auto reading = m_core->store->read([this, &mutation](const SyncDeviceState& state) {
            check();
            consentTest(state);
            std::optional<SyncRequest<SyncServerReply>> request;
            const auto held = state.replica.pending.find(mutation.recordID);
            // Answered, replaced or dropped since it was chosen: not sent.
            if (held != state.replica.pending.end() && held->second == mutation)
                request.emplace(m_core->transport.startMutation(mutation));
            return request;
        });
        std::optional<SyncRequest<SyncServerReply>> request = co_await std::move(reading);
        if (!request)
            co_return;
        checkStarted(*request, [this] { check(); });
        auto awaiting = awaitResult(std::move(*request), m_token);
        const SyncServerReply reply = co_await std::move(awaiting);
        check();
        auto applying = m_core->store->update(m_core->fence, m_token, [this, &reply](SyncDeviceState& state) {
            check();
            state.applyServerReply(reply, m_consentID);
        });
        co_await std::move(applying);
        check();
    }

    // After a pull that brought nothing: idle unless something of the scope still waits.
    QCoro::Task<SyncPassResult> idleTest()
    {
        check();
        auto reading = m_core->store->read([this](const SyncDeviceState& state) {
            check();
            consentTest(state);
            return !sendable(state).empty();
        });
        const bool waiting = co_await std::move(reading);
        check();
        co_return waiting ? SyncPassResult::moreWork : SyncPassResult::idle;
    }

    std::shared_ptr<SyncEngineCore> m_core;
    SyncScope m_scope;
    QUuid m_consentID;
    QUuid m_generation;
    CancelToken m_token;
    std::exception_ptr m_firstRefusal;
};

} // namespace

QCoro::Task<SyncPassResult> passStep(
    std::shared_ptr<SyncEngineCore> core, SyncScope scope, QUuid consentID, QUuid generation, CancelToken token)
{
    // Parameters and pass live in this coroutine's frame, so they stay valid across the waits
    // below.
    SyncPass pass(std::move(core), scope, consentID, generation, std::move(token));
    auto choosing = pass.choose();
    const std::vector<SyncMutation> chosen = co_await std::move(choosing);
    for (const SyncMutation& mutation : chosen) {
        auto sending = pass.send(mutation);
        co_await std::move(sending);
    }
    auto pulling = pass.pull();
    const SyncPassResult result = co_await std::move(pulling);
    pass.endWithRefusal();
    co_return result;
}

} // namespace cantomelle
