/*
 * Asks the gate about a found update, then shows the update or refuses it. verifyThenShow takes a
 * ticket and starts the approveThenShow coroutine, which acts on the outcome only while that
 * ticket is current.
 */
#include "updates/UpdateFoundGate.h"

#include "runtime/BundleInfo.h"
#include "runtime/Logging.h"
#include "updates/UpdateGateError.h"

namespace cantomelle {

void UpdateFoundGate::verifyThenShow(
    UpdateItem item, UpdateUserState state, UpdateUserDriver::ChoiceReply reply, UpdateUserDriver& standard)
{
    // With the generation at 0, the first call holds ticket 1; a second call before its answer
    // moves the generation to 2, so the first outcome is dropped.
    const qint64 ticket = ++m_generation;
    // Runs unowned: it holds the found gate weakly and does nothing once the gate is gone.
    approveThenShow(weak_from_this(), m_gate, ticket, std::move(item), state, std::move(reply), &standard);
}

// The item, state and reply are taken by value because verifyThenShow can return while the
// coroutine is still waiting.
QCoro::Task<void> UpdateFoundGate::approveThenShow(std::weak_ptr<UpdateFoundGate> self,
    std::shared_ptr<UpdateGate> gate, qint64 ticket, UpdateItem item, UpdateUserState state,
    UpdateUserDriver::ChoiceReply reply, UpdateUserDriver* standard)
{
    std::optional<QString> refused;
    try {
        QCoro::Task<void> approving = gate->approve(UpdatePolicy::itemFacts(item));
        co_await approving;
    } catch (const UpdateGateError& error) {
        refused = error.text();
    } catch (const std::exception& error) {
        refused = QString::fromUtf8(error.what());
    } catch (...) {
        refused = QStringLiteral("the update check failed");
    }
    const std::shared_ptr<UpdateFoundGate> found = self.lock();
    if (!found || found->m_generation != ticket)
        co_return;
    // Retires the ticket before acting on it: after ticket 1 the generation is 2.
    ++found->m_generation;
    if (refused)
        found->refuse(*refused, state, std::move(reply), *standard);
    else
        standard->showUpdateFound(item, state, std::move(reply));
}

void UpdateFoundGate::refuse(const QString& why, const UpdateUserState& state, UpdateUserDriver::ChoiceReply reply,
    UpdateUserDriver& standard) const
{
    qCWarning(lcUpdates()).noquote() << QStringLiteral("Update refused before download: %1").arg(why);
    // A check the user did not start ends without showing an error; otherwise the reply waits
    // until the error's callback runs.
    if (!state.userInitiated) {
        reply(UpdateChoice::dismiss);
        return;
    }
    const UpdateError error { BundleInfo::bundleIdentifier() + QStringLiteral(".updates"), errorCode,
        errorDescription };
    standard.showUpdaterError(error, [reply = std::move(reply)] { reply(UpdateChoice::dismiss); });
}

} // namespace cantomelle
