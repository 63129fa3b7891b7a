/*
 * Runs one sync pass for a scope and then records its outcome on the model. A pass recovers
 * earlier decisions, stages local changes, exchanges them through the client, applies what arrived
 * and decides whether another pass is needed. Completed privacy deletions are applied locally
 * before and after the exchange, a limited number at a time. The model is held through a QPointer
 * and checked again after suspensions, because it may be gone or hold another client by then.
 */
#include "sync/client/SyncModel.h"

#include "net/AccountError.h"
#include "runtime/Clock.h"
#include "runtime/JsonCoding.h"
#include "sync/client/SyncClient.h"

#include <algorithm>
#include <vector>

namespace cantomelle {

namespace {

// A binding call that reports a batch this full leaves more for the next pass.
constexpr int fullBatch = 64;
// Caps how many completed deletions one refresh applies; m_privacyCursor lets later refreshes
// reach the rest.
constexpr std::size_t mostPrivacyDeletionsPerRefresh = 64;

void requireNotCancelled(const CancelToken& token)
{
    token.throwIfCancelled();
}

// Gives nullopt both for a missing value and for a value of another kind, so in losesNothing such
// a record differs from every picked style and blocks the automatic choice.
std::optional<SyncValue::WritingStyle> styleOf(const SyncValue* value)
{
    if (!value)
        return std::nullopt;
    if (const auto* preferences = std::get_if<SyncValue::WritingPreferences>(&value->payload()))
        return preferences->style;
    return std::nullopt;
}

// Picking a synced style by itself may drop nothing: no unsent style of this device, every
// offered record with the picked style, and this device's style absent or the same.
bool losesNothing(const SyncWritingChoiceReview& review, SyncValue::WritingStyle picked)
{
    if (!review.conflicts.empty())
        return false;
    for (const auto& [id, record] : review.records)
        if (styleOf(record.value()) != picked)
            return false;
    return !review.local.value || styleOf(&*review.local.value) == picked;
}

} // namespace

// Throws on cancellation first, and then invalidSession when the model is gone or holds another
// client. Code that calls this may use the model until its next suspension.
void SyncModel::requireSameClient(const QPointer<SyncModel>& model, const SyncClient& client, const CancelToken& token)
{
    requireNotCancelled(token);
    if (!model || !model->holdsClient(client))
        throw AccountError(AccountError::Kind::invalidSession);
}

// Takes its arguments by value so that the client, bindings and token live in the coroutine frame
// for the whole pass, whatever happens to the model meanwhile.
QCoro::Task<void> SyncModel::passBody(bool automatic, SyncScope scope, std::shared_ptr<SyncClient> client,
    QPointer<SyncModel> model, SyncBindings bindings, CancelToken token)
{
    if (automatic && scope == SyncScope::library) {
        QCoro::Task<int> resuming = client->resumePrivacyDeletions(token);
        co_await std::move(resuming);
    }
    if (model) {
        QCoro::Task<void> refreshing = refreshPrivacyState(client, model, token);
        co_await std::move(refreshing);
    }
    const SyncDecisions::Step<LibrarySyncOutcome, SyncScope> recover = bindings.decisions.recover;
    QCoro::Task<LibrarySyncOutcome> recovering = recover(client, scope, token);
    // The state is read only after recovery, so the check on enabled scopes uses what is stored by
    // then.
    const LibrarySyncOutcome decided = co_await std::move(recovering);
    requireNotCancelled(token);
    QCoro::Task<SyncDeviceState> reading = client->readState(token);
    const SyncDeviceState state = co_await std::move(reading);
    // A scope that is off stages and sends nothing. Its old conflicts and its request for another
    // pass are cleared, or they would linger on the model; m_lastPassAt stays as it was.
    if (!state.enabledScopes.contains(scope)) {
        requireSameClient(model, *client, token);
        model->m_nativeConflicts[scope] = {};
        model->m_needsAnotherPass.erase(scope);
        Q_EMIT model->changed();
        co_return;
    }
    // Remote decisions are settled before staging, so that staging starts from a state that
    // already holds them.
    auto settling = client->store()->update(client->lease()->fence(), token,
        [&client, scope](SyncDeviceState& stored) { return client->applyRemoteDecisions(stored, scope); });
    co_await std::move(settling);
    QCoro::Task<StepOutcome> staging = stage(scope, bindings, client, token);
    const StepOutcome staged = co_await std::move(staging);
    QCoro::Task<SyncPassResult> passing = client->runPass(scope, token);
    const SyncPassResult result = co_await std::move(passing);
    // Receipts stored since the first refresh are picked up here, before remote changes are
    // applied.
    if (model) {
        QCoro::Task<void> refreshing = refreshPrivacyState(client, model, token);
        co_await std::move(refreshing);
    }
    requireNotCancelled(token);
    QCoro::Task<StepOutcome> applying = applyRemote(scope, bindings, client, token);
    const StepOutcome applied = co_await std::move(applying);
    // From here on a missing model, another client or a cancelled token ends the pass without an
    // error; the remaining steps and the bookkeeping are left out.
    if (!model || !model->holdsClient(*client) || token.isCancelled())
        co_return;
    bool moreFound = false;
    // Applying preferences can let further remote decisions go through, so they are tried once
    // more. A result above 0 asks for another pass.
    if (scope == SyncScope::preferences) {
        auto rechecking = client->store()->update(client->lease()->fence(), token,
            [&client](SyncDeviceState& stored) { return client->applyRemoteDecisions(stored, SyncScope::preferences); });
        moreFound = co_await std::move(rechecking) > 0;
    } else if (scope == SyncScope::library && model->m_automatic) {
        QCoro::Task<bool> choosing = chooseNewestWriting(client, bindings, token);
        moreFound = co_await std::move(choosing);
    }
    if (!model || !model->holdsClient(*client) || token.isCancelled())
        co_return;
    // Merges the conflicts of the three steps, so an id reported twice counts once. The set
    // replaces the previous one, which drops conflicts that no step reported this time.
    sync::UuidSet conflicts(decided.conflicts.begin(), decided.conflicts.end());
    conflicts.insert(staged.conflicts.begin(), staged.conflicts.end());
    conflicts.insert(applied.conflicts.begin(), applied.conflicts.end());
    model->m_nativeConflicts[scope] = std::move(conflicts);
    // Each step is measured alone against the limit of 64: 40 recovered and 40 staged do not count
    // as full, while 64 staged do.
    const bool fullCall
        = decided.changed >= fullBatch || staged.changed >= fullBatch || applied.changed >= fullBatch;
    if (result == SyncPassResult::moreWork || moreFound || fullCall)
        model->m_needsAnotherPass.insert(scope);
    else
        model->m_needsAnotherPass.erase(scope);
    model->m_lastPassAt = Clock::current().date();
    Q_EMIT model->changed();
}

// Brings the differing staging bindings to one result type. Only the library binding reports
// conflicts here; history and preferences give a bare count.
QCoro::Task<SyncModel::StepOutcome> SyncModel::stage(
    SyncScope scope, const SyncBindings& bindings, std::shared_ptr<SyncClient> client, CancelToken token)
{
    if (scope == SyncScope::library) {
        const SyncBindings::Step<LibrarySyncOutcome> staging = bindings.stageLibrary;
        QCoro::Task<LibrarySyncOutcome> running = staging(client, token);
        const LibrarySyncOutcome outcome = co_await std::move(running);
        co_return StepOutcome { outcome.changed, outcome.conflicts };
    }
    const SyncBindings::Step<int> staging
        = scope == SyncScope::history ? bindings.stageHistory : bindings.stagePreferences;
    QCoro::Task<int> running = staging(client, token);
    co_return StepOutcome { co_await std::move(running), {} };
}

// The counterpart of stage for incoming changes. History does report conflicts on this side, so
// only preferences gets an empty list.
QCoro::Task<SyncModel::StepOutcome> SyncModel::applyRemote(
    SyncScope scope, const SyncBindings& bindings, std::shared_ptr<SyncClient> client, CancelToken token)
{
    if (scope == SyncScope::preferences) {
        const SyncBindings::Step<int> applying = bindings.applyPreferences;
        QCoro::Task<int> running = applying(client, token);
        co_return StepOutcome { co_await std::move(running), {} };
    }
    const SyncBindings::Step<LibrarySyncOutcome> applying
        = scope == SyncScope::library ? bindings.applyLibrary : bindings.applyHistory;
    QCoro::Task<LibrarySyncOutcome> running = applying(client, token);
    const LibrarySyncOutcome outcome = co_await std::move(running);
    co_return StepOutcome { outcome.changed, outcome.conflicts };
}

// Settles several active writing preference records by picking the one with the highest revision,
// but only when losesNothing agrees. Returns true only after a choice went through, which makes
// passBody ask for another pass.
QCoro::Task<bool> SyncModel::chooseNewestWriting(
    std::shared_ptr<SyncClient> client, SyncBindings bindings, CancelToken token)
{
    const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
    // Copies the active records out under the session fence, so the comparison below no longer
    // depends on the store's state.
    auto reading = client->store()->read([&](const SyncDeviceState& state) {
        return fence->run(token, [&] {
            std::vector<SyncRecord> active;
            for (const auto& [id, record] : state.replica.records)
                if (record.kind == SyncValue::Kind::writingPreferences && record.isActive())
                    active.push_back(record);
            return active;
        });
    });
    const std::vector<SyncRecord> records = co_await std::move(reading);
    std::optional<QUuid> held;
    try {
        QCoro::Task<std::optional<QUuid>> holding = bindings.heldWritingChoice(client, token);
        held = co_await std::move(holding);
    } catch (...) {
        // A held choice that cannot be read counts as none.
    }
    // With fewer than two records there is nothing to choose between, and a held choice must not
    // be overridden by an automatic one.
    if (records.size() < 2 || held)
        co_return false;
    const SyncRecord* picked = &records.front();
    // The strict comparison keeps the earlier record on a tie: revisions 3, 7, 7 pick the first 7.
    for (const SyncRecord& record : records)
        if (record.revision > picked->revision)
            picked = &record;
    const std::optional<SyncValue::WritingStyle> style = styleOf(picked->value());
    try {
        QCoro::Task<SyncWritingChoiceReview> reviewing = bindings.reviewWritingChoice(client, token);
        const SyncWritingChoiceReview review = co_await std::move(reviewing);
        if (!style || !losesNothing(review, *style))
            co_return false;
        QCoro::Task<void> choosing = bindings.chooseWriting(client, review, SyncWritingChoice::cloud(picked->id), token);
        co_await std::move(choosing);
    } catch (...) {
        // Every error counts as no choice made, cancellation included; passBody checks the token
        // again right after this returns.
        co_return false;
    }
    co_return true;
}

// Applies deletions that the backend has completed to local data and notes success or failure for
// each. Progress is kept in m_privacyCursor, so successive calls work through a long list in
// turns.
QCoro::Task<void> SyncModel::refreshPrivacyState(
    std::shared_ptr<SyncClient> client, QPointer<SyncModel> model, CancelToken token)
{
    if (!model || !model->m_bindings)
        co_return;
    const SyncBindings::Step<void, SyncPrivacyDeletion> applyPrivacy = model->m_bindings->applyPrivacy;
    QCoro::Task<SyncDeviceState> reading = client->readState(token);
    const SyncDeviceState state = co_await std::move(reading);
    std::vector<SyncPrivacyDeletion> completed;
    // A deletion without a receipt, or with any other status, is not finished yet and is left
    // alone.
    for (const auto& [recordID, deletion] : state.privacyDeletions)
        if (deletion.receipt
            && (deletion.receipt->status == SyncPrivacyReceipt::Status::deleted
                || deletion.receipt->status == SyncPrivacyReceipt::Status::purged))
            completed.push_back(deletion);
    // The cursor is only a position in this order, so the list needs the same order in each
    // refresh.
    std::sort(completed.begin(), completed.end(),
        [](const SyncPrivacyDeletion& a, const SyncPrivacyDeletion& b) { return sync::UuidOrder()(a.id, b.id); });
    const QString cursor = model && model->m_privacyCursor ? *model->m_privacyCursor : QString();
    const auto after = std::find_if(
        completed.begin(), completed.end(), [&](const SyncPrivacyDeletion& d) { return uuidString(d.id) > cursor; });
    // Starts just after the cursor and wraps round. With 100 deletions and no changes between
    // calls, one refresh takes 1 to 64 and the next takes 65 to 100, then 1 to 28. When nothing
    // follows the cursor, the list keeps its order and starts from the first.
    std::rotate(completed.begin(), after, completed.end());
    if (completed.size() > mostPrivacyDeletionsPerRefresh)
        completed.resize(mostPrivacyDeletionsPerRefresh);
    for (const SyncPrivacyDeletion& deletion : completed) {
        requireSameClient(model, *client, token);
        bool applied = true;
        try {
            QCoro::Task<void> applying = applyPrivacy(client, deletion, token);
            co_await std::move(applying);
        } catch (...) {
            applied = false;
        }
        // Checked again before anything is recorded, so an attempt that ended through cancellation
        // or a client change is not noted as a local failure.
        requireSameClient(model, *client, token);
        if (applied) {
            model->m_privacyApplied.insert(deletion.id);
            model->m_privacyLocalFailures.erase(deletion.id);
        } else {
            model->m_privacyLocalFailures.insert(deletion.id);
        }
        // Moves on after a failure too, so one deletion that keeps failing does not hold up those
        // behind it.
        model->m_privacyCursor = uuidString(deletion.id);
        Q_EMIT model->changed();
    }
}

} // namespace cantomelle
