#pragma once

#include <stdexcept>

namespace cantomelle {

// The sync transport's failures, also raised where a value may not be sent.
enum class SyncHTTPFailure {
    invalidConfiguration,
    notAuthorized,
    invalidRequest,
    rejected,
    rateLimited,
    invalidResponse,
    unavailable,
};

const char* caseName(SyncHTTPFailure failure);

// A SyncHTTPFailure thrown by the transport or by a check ahead of it.
class SyncHTTPFailureError : public std::runtime_error {
public:
    explicit SyncHTTPFailureError(SyncHTTPFailure failure) : std::runtime_error(caseName(failure)), m_failure(failure)
    {
    }
    SyncHTTPFailure failure() const { return m_failure; }

    // An invalidResponse whose reply went over the byte cap; a pull asks again for fewer records.
    static SyncHTTPFailureError tooLargeReply()
    {
        SyncHTTPFailureError error(SyncHTTPFailure::invalidResponse);
        error.m_tooLarge = true;
        return error;
    }
    bool tooLarge() const { return m_tooLarge; }

private:
    SyncHTTPFailure m_failure;
    bool m_tooLarge = false;
};

} // namespace cantomelle
