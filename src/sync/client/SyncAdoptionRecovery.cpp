#include "sync/client/SyncAdoptionRecovery.h"

#include "store/LibraryError.h"
#include "syncrecords/SyncFailure.h"

#include <algorithm>

namespace cantomelle {

namespace {

bool belongsTo(SyncScope scope, const SyncRemoteAdoption& adoption)
{
    const bool dictation = adoption.kind == SyncValue::Kind::dictation;
    switch (scope) {
    case SyncScope::history:
        return dictation;
    case SyncScope::library:
        return !dictation;
    case SyncScope::preferences:
        return false;
    }
    return false;
}

std::vector<SyncRemoteAdoption> recoverable(const SyncDeviceState& state, SyncScope scope)
{
    if (!state.enabledScopes.contains(scope))
        throw SyncFailureError(SyncFailure::disabled);
    std::vector<SyncRemoteAdoption> adoptions;
    for (const auto& entry : state.remoteAdoptions) {
        if (belongsTo(scope, entry.second))
            adoptions.push_back(entry.second);
    }
    std::sort(adoptions.begin(), adoptions.end(), [](const SyncRemoteAdoption& a, const SyncRemoteAdoption& b) {
        return a.id.toString(QUuid::WithoutBraces).toUpper() < b.id.toString(QUuid::WithoutBraces).toUpper();
    });
    if (adoptions.size() > std::size_t(mostRecoveredAdoptions))
        adoptions.resize(mostRecoveredAdoptions);
    return adoptions;
}

// A sync refusal, or a value this device's data will never take: worth a look at the state.
bool mayBeLeft(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncFailureError&) {
        return true;
    } catch (const LibraryFailure& error) {
        return error.error() == LibraryError::emptyFields;
    } catch (...) {
        return false;
    }
}

// A refusal that leaves the adoption to the user: either a decision the state still waits
// for, or a value this device's data will never take.
bool leftToTheUser(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncFailureError& error) {
        switch (error.failure()) {
        case SyncFailure::wrongAccount:
        case SyncFailure::inconsistentRevision:
        case SyncFailure::disabled:
        case SyncFailure::conflictPending:
        case SyncFailure::deleted:
        case SyncFailure::invalidRecord:
            return true;
        default:
            return false;
        }
    } catch (const LibraryFailure& error) {
        return error.error() == LibraryError::emptyFields;
    } catch (...) {
        return false;
    }
}

// After a refusal: false when the state no longer holds this adoption (skip it), true when
// it is left to the user; what the user cannot settle is thrown again.
bool leftAfterRefusal(const SyncDeviceState& now, SyncScope scope, const SyncRemoteAdoption& adoption,
    const std::exception_ptr& failure)
{
    if (!now.enabledScopes.contains(scope))
        throw SyncFailureError(SyncFailure::disabled);
    const auto current = now.remoteAdoptions.find(adoption.recordID);
    if (current == now.remoteAdoptions.end() || !(current->second == adoption))
        return false;
    if (!leftToTheUser(failure))
        std::rethrow_exception(failure);
    return true;
}

} // namespace

QCoro::Task<LibrarySyncOutcome> recoverAdoptions(SyncScope scope, SyncAdoptionRecoverySteps steps, CancelToken token)
{
    auto reading = steps.readState();
    const std::vector<SyncRemoteAdoption> adoptions = recoverable(co_await std::move(reading), scope);
    LibrarySyncOutcome outcome;
    for (const SyncRemoteAdoption& adoption : adoptions) {
        token.throwIfCancelled();
        std::exception_ptr failure;
        try {
            auto applying = steps.apply(adoption);
            co_await std::move(applying);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            ++outcome.changed;
            if (adoption.pausesLibraryAfterWritingChoice.value_or(false))
                break;
            continue;
        }
        if (!mayBeLeft(failure))
            std::rethrow_exception(failure);
        auto rereading = steps.readState();
        const SyncDeviceState now = co_await std::move(rereading);
        if (leftAfterRefusal(now, scope, adoption, failure))
            outcome.conflicts.insert(adoption.recordID);
    }
    co_return outcome;
}

} // namespace cantomelle
