/*
 * Switches a scope on in three steps: start the request during a state read, await the server's
 * receipt, then write the scope into the state file. Admission is tested again after each wait,
 * and a failure at any step leaves the function before the scope is unblocked.
 */
#include "sync/engine/SyncScopeEnrollment.h"

#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"

namespace cantomelle {

QCoro::Task<void> enrollScope(std::shared_ptr<SyncEngineCore> core, SyncScope scope, QUuid consentID, QUuid generation,
    SyncControlTransport controls, CancelToken token)
{
    // The scope stays blocked until this ends, so only admission is checked.
    const auto stillAsked = [&](const SyncDeviceState& state) {
        core->admit(generation, token);
        if (state.consentID != consentID || state.enabledScopes.contains(scope))
            fail(SyncFailure::disabled);
    };
    auto reading = core->store->read([&](const SyncDeviceState& state) {
        stillAsked(state);
        return controls.startEnable(scope);
    });
    SyncRequest<SyncScopeReceipt> request = co_await std::move(reading);
    checkStarted(request, [&] { core->admit(generation, token); });
    auto awaiting = awaitResult(std::move(request), token);
    const SyncScopeReceipt receipt = co_await std::move(awaiting);
    // The session or the generation may have changed during the wait, so this comes before the
    // receipt is used.
    core->admit(generation, token);
    if (receipt.accountID != core->session.accountID || receipt.scope != scope || !receipt.enabled)
        throw SyncHTTPFailureError(SyncHTTPFailure::invalidResponse);
    auto updating = core->store->update(core->fence, token, [&](SyncDeviceState& state) {
        // Consent is tested inside the update, so the test and the change see the same state.
        stillAsked(state);
        state.setScope(true, scope);
    });
    co_await std::move(updating);
    // A switch that came meanwhile has blocked or unblocked the scope itself.
    if (core->generation == generation)
        core->blockedScopes.erase(scope);
}

} // namespace cantomelle
