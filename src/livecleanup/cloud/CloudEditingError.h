#pragma once

#include <exception>

namespace cantomelle {

// Why a cloud cleanup or gate exchange gave no answer. No texts of its own: the callers decide
// what the user sees.
class CloudEditingError : public std::exception {
public:
    enum class Kind { notAuthorized, invalidInput, invalidResponse, unavailable, busy };

    explicit CloudEditingError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return "cloud editing failure"; }

private:
    Kind m_kind;
};

} // namespace cantomelle
