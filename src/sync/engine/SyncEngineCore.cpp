/*
 * Decides whether work may go on, by token, fence, generation, expiry and blocked scopes, and
 * tracks the running pass and enrolment through slots that clear themselves.
 */
#include "sync/engine/SyncEngineCore.h"

#include "sync/engine/SyncEngineFailure.h"
#include "syncrecords/SyncFailure.h"

namespace cantomelle {

void SyncEngineCore::admit(const QUuid& given, const CancelToken& token) const
{
    token.throwIfCancelled();
    // The work is empty: the call is made just for the fence's refusal.
    if (fence)
        fence->run(token, [] {});
    // The engine's own clock decides too, whatever the fence's says.
    if (given != generation || !(session.expiresAt > now()))
        throw SyncEngineFailureError(SyncEngineFailure::sessionUnavailable);
}

void SyncEngineCore::check(const QUuid& given, const CancelToken& token, SyncScope scope) const
{
    admit(given, token);
    if (blockedScopes.contains(scope))
        fail(SyncFailure::disabled);
}

void SyncEngineCore::cancelActive()
{
    generation = QUuid::createUuid();
    // Forgotten before they are cancelled: their ends find the slots empty.
    if (const std::optional<Running> pass = std::exchange(active, std::nullopt))
        pass->token.cancel();
    if (const std::optional<Running> enrolment = std::exchange(enrollment, std::nullopt))
        enrolment->token.cancel();
}

SyncRunSlot::SyncRunSlot(std::shared_ptr<SyncEngineCore> core,
    std::optional<SyncEngineCore::Running> SyncEngineCore::*slot, CancelToken token)
    : m_core(std::move(core)), m_slot(slot)
{
    ((*m_core).*m_slot).emplace(SyncEngineCore::Running { m_id, std::move(token) });
}

SyncRunSlot::~SyncRunSlot()
{
    auto& running = (*m_core).*m_slot;
    // A cancelled run may end after a new one has taken the slot; the identifier keeps it from
    // clearing its successor.
    if (running && running->id == m_id)
        running.reset();
}

} // namespace cantomelle
