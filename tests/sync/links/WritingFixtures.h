/*
 * Supplies writing-preference tests with parts that fit together: an account, a record id, records
 * of the writing kind, and states with or without an encoded link in their metadata. By default
 * link() names kRecord on kAccount, and device() belongs to that same account. Failures become
 * strings for comparison, and work that needs the lock runs on another thread.
 */
#pragma once

#include "SyncFixtures.h"
#include "sync/links/WritingSync.h"

#include <future>
#include <string>

namespace cantomelle::synctest {

inline const QUuid kAccount = uuid(1);
inline const QUuid kRecord = uuid(10);
constexpr auto kWriting = SyncValue::Kind::writingPreferences;

inline SyncValue style(SyncValue::WritingStyle s)
{
    return SyncValue(SyncValue::WritingPreferences { s });
}

inline SyncRecord writingRecord(int id, qint64 revision, SyncValue::WritingStyle s = SyncValue::WritingStyle::email)
{
    SyncRecord record = active(id, revision, style(s));
    // Set after active() has built the record, so that the kind agrees with the value.
    record.kind = kWriting;
    return record;
}

inline WritingPreferenceState stateWith(std::optional<QByteArray> metadata)
{
    WritingPreferenceState state;
    state.style = WritingPreferenceStyle::email;
    // A fixed revision lets two states made here with equal metadata compare equal.
    state.revision = uuid(99);
    state.syncMetadata = std::move(metadata);
    return state;
}

inline WritingPreferenceState linked(const WritingSyncLink& link)
{
    return stateWith(WritingSync::encodeLink(link));
}

// The default record is uuid(10), so writingRecord(10, ...) is the record this link points to.
inline WritingSyncLink link(std::optional<SyncRecord> baseline = std::nullopt, QUuid account = kAccount, QUuid record = kRecord)
{
    return { account, record, std::move(baseline), std::nullopt, std::nullopt, std::nullopt };
}

inline SyncDeviceState device()
{
    SyncDeviceState d = SyncDeviceState::init(kAccount);
    // Staging and applying preferences are refused as sync.disabled when no scope is enabled.
    d.enabledScopes = { SyncScope::library };
    return d;
}

// Which failure a call raised, named by its type and case; "none" when it returned.
inline std::string writingFailureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const SyncFailureError& e) {
        return std::string("sync.") + caseName(e.failure());
    } catch (const WritingPreferenceError& e) {
        return e.failure() == WritingPreferenceFailure::corrupt       ? "writing.corrupt"
            : e.failure() == WritingPreferenceFailure::unavailable ? "writing.unavailable"
                                                                     : "writing.other";
    }
    return "none";
}

// The lock is taken only off the GUI thread.
template <class F>
auto onWorker(F f)
{
    // get() blocks until the work is done and rethrows what it threw, so a failure on the worker
    // reaches the calling test.
    return std::async(std::launch::async, std::move(f)).get();
}

inline QByteArray bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

} // namespace cantomelle::synctest
