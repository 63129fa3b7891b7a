#pragma once

#include <stdexcept>

namespace cantomelle {

// Failures of the imported-history archive; callers put them into their own sentences.
enum class ArchiveError {
    // A statement failed, or a row was unreadable.
    database,
    // A malformed request, or an import package that failed its checks.
    invalidPackage,
};

class ArchiveFailure : public std::runtime_error {
public:
    explicit ArchiveFailure(ArchiveError error)
        : std::runtime_error(error == ArchiveError::database ? "archive database error" : "invalid archive request"),
          m_error(error)
    {
    }
    ArchiveError error() const { return m_error; }

private:
    ArchiveError m_error;
};

} // namespace cantomelle
