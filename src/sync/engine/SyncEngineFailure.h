#pragma once

#include <stdexcept>

namespace cantomelle {

enum class SyncEngineFailure {
    // A pass or a scope enrolment is still running.
    busy,
    // The session has ended or expired, or the engine no longer admits work.
    sessionUnavailable,
};

const char* caseName(SyncEngineFailure failure);

class SyncEngineFailureError : public std::runtime_error {
public:
    explicit SyncEngineFailureError(SyncEngineFailure failure)
        : std::runtime_error(caseName(failure)), m_failure(failure)
    {
    }
    SyncEngineFailure failure() const { return m_failure; }

private:
    SyncEngineFailure m_failure;
};

} // namespace cantomelle
