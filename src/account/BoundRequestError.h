#pragma once

#include <exception>

namespace cantomelle {

// Why a request bound to one sign-in was refused or its reply dropped: the sign-in was gone
// before the send (`accountChanged`), or it went while a change was under way, so nobody
// knows whether the change took effect (`outcomeUnconfirmed`).
class BoundRequestError : public std::exception {
public:
    enum class Kind { accountChanged, outcomeUnconfirmed };

    explicit BoundRequestError(Kind kind) : m_kind(kind) { }
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override
    {
        return m_kind == Kind::accountChanged ? "accountChanged" : "outcomeUnconfirmed";
    }

private:
    Kind m_kind;
};

} // namespace cantomelle
