#pragma once

#include <stdexcept>

namespace cantomelle {

// The sync model's failures. They carry no text: the sync model maps each to what it shows.
enum class SyncFailure {
    wrongAccount,
    invalidRevision,
    invalidRecord,
    outOfOrder,
    inconsistentRevision,
    disabled,
    conflictPending,
    deleted,
    missing,
    invalidAction,
    corruptSnapshot,
};

const char* caseName(SyncFailure failure);

// A SyncFailure thrown by an operation of the sync model.
class SyncFailureError : public std::runtime_error {
public:
    explicit SyncFailureError(SyncFailure failure) : std::runtime_error(caseName(failure)), m_failure(failure) { }
    SyncFailure failure() const { return m_failure; }

private:
    SyncFailure m_failure;
};

[[noreturn]] inline void fail(SyncFailure failure)
{
    throw SyncFailureError(failure);
}

} // namespace cantomelle
