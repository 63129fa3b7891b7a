/*
 * Decides when sync passes start without a click: periodically in the foreground, shortly after a
 * local change, and at once on return to the foreground. These routes lead through passAfter to
 * automaticPass, which reads the enabled scopes and gives them one by one to automaticScope, where
 * runOperation does the work. automaticStart comes before that for an automatic model and turns on
 * the scopes that are neither enabled nor paused. Spawned tasks hold the model by QPointer and
 * check it again after waiting.
 */
#include "sync/client/SyncModel.h"

#include "runtime/NotificationCenter.h"
#include "sync/client/SyncClient.h"

namespace cantomelle {

namespace {

constexpr Seconds localChangeDelay { 2.0 };
constexpr Seconds passPeriod { 30.0 };
constexpr Seconds loadingPoll { 0.1 };
// Counts repeats after the first pass, so a scope gets at most 16 passes in one automatic round.
constexpr int mostRepeats = 15;
constexpr SyncScope scopeOrder[] = { SyncScope::library, SyncScope::history, SyncScope::preferences };

} // namespace

// The model may be gone before the task gets to run, so it is tested here, ahead of the member
// call.
QCoro::Task<void> SyncModel::whilePresent(QPointer<SyncModel> self, Step step, CancelToken token)
{
    if (!self)
        co_return;
    QCoro::Task<void> running = (self.data()->*step)(token);
    co_await std::move(running);
}

void SyncModel::attachBindings(SyncBindings bindings)
{
    m_bindings.reset();
    m_bindings.emplace(std::move(bindings));
    startPeriodic();
    if (m_automatic && m_client)
        startAutomatic();
}

void SyncModel::startAutomatic()
{
    auto starting = [self = QPointer(this)](
                        CancelToken token) { return whilePresent(self, &SyncModel::automaticStart, token); };
    m_automaticTask = spawn(std::move(starting));
}

void SyncModel::installObservers(NotificationCenter& notifications, ApplicationActivity activity)
{
    // A second call would otherwise register the observers twice and schedule two passes for one
    // change.
    if (!m_observers.empty())
        return;
    setForeground(activity.isActive());
    const QPointer<SyncModel> self = this;
    m_observers.push_back(activity.watch(this, [self](bool active) {
        if (self)
            self->setForeground(active);
    }));
    m_observers.push_back(notifications.observe(Notifications::syncLocalChange, this, [self](const QVariantMap&) {
        if (self)
            self->schedulePass(localChangeDelay);
    }));
}

// Leaving the foreground drops the loop and the planned pass and cancels the running operation,
// which still ends through finishOperation. On return the loop's first pass is a full period away,
// so one is scheduled at once, but only on a real change from background to foreground.
void SyncModel::setForeground(bool active)
{
    if (!active) {
        m_foreground = false;
        m_periodic.reset();
        if (m_task)
            m_task->cancel();
        m_nudgeTask.reset();
        resetStorageCheck();
        return;
    }
    const bool wasForeground = m_foreground;
    m_foreground = true;
    startPeriodic();
    if (!wasForeground && m_automatic)
        schedulePass(Seconds(0));
}

// The new request takes the place of the one held, with its delay counted from now. After local
// changes at 0 and 1.5 seconds, m_nudgeTask holds the pass due at 3.5 seconds.
void SyncModel::schedulePass(Seconds delay)
{
    if (!m_automatic || !m_foreground || !m_client || !m_bindings)
        return;
    m_nudgeTask.reset();
    // Waits for a running operation to end: an automatic pass skips while one runs, and the
    // change would be left for the loop.
    auto nudging = [self = QPointer(this), delay](CancelToken token) { return passAfter(self, delay, true, token); };
    m_nudgeTask = spawn(std::move(nudging));
}

// Does not ask for m_automatic: without it the loop still runs, and automaticScope then makes a
// single pass for each scope it is given.
void SyncModel::startPeriodic()
{
    m_periodic.reset();
    if (!m_foreground || !m_client || !m_bindings)
        return;
    auto looping = [self = QPointer(this)](
                       CancelToken token) { return whilePresent(self, &SyncModel::runPeriodic, token); };
    m_periodic = spawn(std::move(looping));
}

QCoro::Task<void> SyncModel::passAfter(QPointer<SyncModel> self, Seconds delay, bool afterOperation, CancelToken token)
{
    if (delay > Seconds(0)) {
        QCoro::Task<void> sleeping = Clock::current().sleepFor(delay, token);
        co_await std::move(sleeping);
    }
    // The loop passes false here: if an operation is running, automaticPass skips and the next
    // round tries again.
    if (afterOperation) {
        QCoro::Task<void> waiting = untilNoOperation(self, token);
        co_await std::move(waiting);
    }
    if (!self || token.isCancelled())
        co_return;
    QCoro::Task<void> passing = self->automaticPass(token);
    co_await std::move(passing);
}

QCoro::Task<void> SyncModel::untilNoOperation(QPointer<SyncModel> self, CancelToken token)
{
    // Tested in a loop because another waiter, woken first, may already have started a new
    // operation.
    while (self && self->m_loading) {
        const OneShot<> ended;
        self->m_operationEnded.push_back(ended);
        const CancelRegistration cancelling = ended.cancelOn(token);
        co_await ended;
    }
}

void SyncModel::noteNoOperation()
{
    // The list is taken out before anyone is woken, so a waiter that resumes and waits again adds
    // itself to a fresh list and not to the one being walked.
    for (const OneShot<>& ended : std::exchange(m_operationEnded, {}))
        ended.complete();
}

QCoro::Task<void> SyncModel::runPeriodic(CancelToken token)
{
    const QPointer<SyncModel> self = this;
    // The period runs from the end of one pass to the start of the next: if a pass takes 5
    // seconds, passes start 35 seconds apart.
    while (self && !token.isCancelled()) {
        QCoro::Task<void> passing = passAfter(self, passPeriod, false, token);
        co_await std::move(passing);
    }
}

QCoro::Task<void> SyncModel::automaticStart(CancelToken token)
{
    if (!m_automatic || !m_client)
        co_return;
    const QPointer<SyncModel> self = this;
    const std::shared_ptr<SyncClient> noted = m_client;
    // Scopes the user paused for this account are left off, although they look just like scopes
    // never turned on.
    const std::set<SyncScope> paused = m_pauseMemory.paused(noted->accountID());
    std::optional<SyncDeviceState> state;
    try {
        QCoro::Task<SyncDeviceState> reading = noted->readState(token);
        state.emplace(co_await std::move(reading));
    } catch (...) {
        co_return;
    }
    // History comes on only when the user turns it on: turning it on here would upload the
    // history already on this device without asking.
    for (const SyncScope scope : { SyncScope::library, SyncScope::preferences }) {
        if (state->enabledScopes.contains(scope) || paused.contains(scope))
            continue;
        if (!self || !self->holdsClient(*noted) || token.isCancelled())
            co_return;
        // runOperation would take over from a running operation, so enabling waits until there is
        // none.
        while (self->m_loading) {
            QCoro::Task<void> sleeping = Clock::current().sleepFor(loadingPoll, token);
            co_await std::move(sleeping);
            if (!self || !self->holdsClient(*noted))
                co_return;
        }
        OperationBody enabling = [noted, scope](CancelToken bodyToken) { return noted->enableScope(scope, bodyToken); };
        // The result is not looked at: if enabling the library fails, preferences are still tried.
        QCoro::Task<bool> running = self->runOperation(noted, scope, {}, std::move(enabling), token);
        co_await std::move(running);
    }
    if (!self || !self->holdsClient(*noted) || token.isCancelled())
        co_return;
    QCoro::Task<void> backfilling = self->backfillHistory(token);
    co_await std::move(backfilling);
    if (!self || !self->holdsClient(*noted) || token.isCancelled())
        co_return;
    QCoro::Task<void> passing = self->automaticPass(token);
    co_await std::move(passing);
}

QCoro::Task<void> SyncModel::automaticPass(CancelToken token)
{
    if (!m_foreground || !m_client || m_loading)
        co_return;
    const QPointer<SyncModel> self = this;
    const std::shared_ptr<SyncClient> noted = m_client;
    // Empty optional and empty set differ: the first means the read failed and leads to a privacy
    // refresh, the second means no scope is enabled and nothing is to be done.
    std::optional<std::set<SyncScope>> enabled;
    try {
        QCoro::Task<SyncDeviceState> reading = noted->readState(token);
        enabled = (co_await std::move(reading)).enabledScopes;
    } catch (...) {
    }
    if (!enabled) {
        // The privacy refresh reads the state again and shows why it failed.
        if (self && self->m_foreground && self->holdsClient(*noted) && !token.isCancelled()) {
            QCoro::Task<void> refreshing = self->refreshPrivacy(token);
            co_await std::move(refreshing);
        }
        co_return;
    }
    for (const SyncScope scope : scopeOrder) {
        if (!self)
            co_return;
        if (!enabled->contains(scope) || self->m_unconfirmedPauses.contains(scope))
            continue;
        QCoro::Task<bool> passing = self->automaticScope(scope, noted, token);
        // False means that the model, the foreground, the client or the task is gone, which ends
        // the round for the remaining scopes too. A scope whose pass failed gives true, so the
        // others still get their turn.
        if (!co_await std::move(passing))
            co_return;
    }
}

QCoro::Task<bool> SyncModel::automaticScope(SyncScope scope, const std::shared_ptr<SyncClient>& noted, CancelToken token)
{
    const QPointer<SyncModel> self = this;
    const int limit = m_automatic ? mostRepeats : 0;
    for (int repeat = 0;; ++repeat) {
        if (!self || !self->m_foreground || !self->holdsClient(*noted) || token.isCancelled())
            co_return false;
        // If an operation has begun since the last check, this turn goes without a pass and does
        // not displace it.
        if (self->m_bindings && !self->m_loading && !self->m_unconfirmedPauses.contains(scope)) {
            QCoro::Task<bool> running = self->runOperation(self->m_client, scope, {}, self->passOf(scope), token);
            co_await std::move(running);
        }
        if (!self)
            co_return false;
        // With m_automatic the scope is repeated while it is marked for another pass, until a
        // failure or repeat 15. Without it the limit is 0 and the first turn is the last.
        if (!self->m_automatic || self->m_failure || !self->m_needsAnotherPass.contains(scope) || repeat >= limit)
            co_return true;
    }
}

} // namespace cantomelle
