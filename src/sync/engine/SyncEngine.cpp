/*
 * Starts scope switches, enrolments and passes as coroutines that share a SyncEngineCore with the
 * engine. Each notes the core's generation at its start, and a later cancelActive() replaces that
 * generation, so older work is refused at its next check. Passes and enrolments hold a slot while
 * they run and refuse to start beside each other, whereas a switch cancels them.
 */
#include "sync/engine/SyncEngine.h"

#include "sync/engine/SyncEngineFailure.h"
#include "syncrecords/SyncFailure.h"
#include "sync/engine/SyncPassStep.h"
#include "sync/engine/SyncScopeEnrollment.h"

namespace cantomelle {

namespace {

void refuseWhenBusy(const SyncEngineCore& core)
{
    if (core.isBusy())
        throw SyncEngineFailureError(SyncEngineFailure::busy);
}

QCoro::Task<QUuid> switchScope(std::shared_ptr<SyncEngineCore> core, bool enabled, SyncScope scope)
{
    core->cancelActive();
    const QUuid generation = core->generation;
    // Blocked before the file is written, so passes are refused while the update is still waiting.
    if (!enabled)
        core->blockedScopes.insert(scope);
    // The token is a fresh one that nobody cancels, so a later cancelActive() does not reach this
    // update through it.
    auto updating = core->store->update(core->fence, CancelToken {}, [enabled, scope](SyncDeviceState& state) {
        state.setScope(enabled, scope);
        return state.consentID;
    });
    const QUuid consentID = co_await std::move(updating);
    // A later switch of the scope has its own say over the block.
    if (enabled && core->generation == generation)
        core->blockedScopes.erase(scope);
    co_return consentID;
}

QCoro::Task<SyncPassResult> runPass(std::shared_ptr<SyncEngineCore> core, SyncScope scope, CancelToken caller)
{
    refuseWhenBusy(*core);
    const QUuid generation = core->generation;
    // `blockedScopes` is tested here and the saved state below; a scope must pass both.
    core->check(generation, caller, scope);
    // Held from here, since reading the state already gives the engine up.
    const CancelToken token = caller.child();
    const SyncRunSlot slot(core, &SyncEngineCore::active, token);
    auto reading = core->store->read([scope](const SyncDeviceState& state) {
        if (!state.enabledScopes.contains(scope))
            fail(SyncFailure::disabled);
        return state.consentID;
    });
    const QUuid consentID = co_await std::move(reading);
    // The scope may have been switched or the session ended during the await, so the earlier check
    // no longer counts.
    core->check(generation, token, scope);
    auto passing = passStep(core, scope, consentID, generation, token);
    // Awaited here rather than handed back, so that `slot` stays taken until the step ends, also
    // by an exception.
    co_return co_await std::move(passing);
}

QCoro::Task<void> runEnrollment(
    std::shared_ptr<SyncEngineCore> core, SyncScope scope, SyncControlTransport controls, CancelToken caller)
{
    refuseWhenBusy(*core);
    core->admit(core->generation, caller);
    // Nothing holds a slot at this point; the call is made for the new generation, which must be
    // read after it.
    core->cancelActive();
    const QUuid generation = core->generation;
    core->blockedScopes.insert(scope);
    const CancelToken token = caller.child();
    const SyncRunSlot slot(core, &SyncEngineCore::enrollment, token);
    // Saved as off before the server is asked, so a failure further on leaves the scope off in the
    // file.
    auto updating = core->store->update(core->fence, token, [scope](SyncDeviceState& state) {
        state.setScope(false, scope);
        return state.consentID;
    });
    const QUuid consentID = co_await std::move(updating);
    core->admit(generation, token);
    auto enrolling = enrollScope(core, scope, consentID, generation, std::move(controls), token);
    co_await std::move(enrolling);
}

} // namespace

SyncEngine::SyncEngine(std::shared_ptr<SyncStoreQueue> store, SyncSessionIdentity session, SyncTransport transport,
    std::function<double()> now, std::shared_ptr<SyncSessionFence> sessionFence)
{
    if (store->store().accountID() != session.accountID)
        fail(SyncFailure::wrongAccount);
    m_core = std::make_shared<SyncEngineCore>();
    m_core->store = std::move(store);
    m_core->session = session;
    m_core->transport = std::move(transport);
    m_core->now = std::move(now);
    m_core->fence = std::move(sessionFence);
}

SyncEngine::~SyncEngine()
{
    // Coroutines hold their own reference to the core, so they can still run to their next check
    // after this.
    m_core->cancelActive();
}

QCoro::Task<QUuid> SyncEngine::setScope(bool enabled, SyncScope scope)
{
    // Passes the core and not `this`, since the engine may be destroyed while the task is
    // suspended.
    return switchScope(m_core, enabled, scope);
}

void SyncEngine::cancelActive()
{
    m_core->cancelActive();
}

QCoro::Task<void> SyncEngine::enableScope(SyncScope scope, SyncControlTransport controls, CancelToken caller)
{
    return runEnrollment(m_core, scope, std::move(controls), std::move(caller));
}

QCoro::Task<SyncPassResult> SyncEngine::pass(SyncScope scope, CancelToken caller)
{
    return runPass(m_core, scope, std::move(caller));
}

} // namespace cantomelle
