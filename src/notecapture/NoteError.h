#pragma once

#include <exception>

namespace cantomelle {

// One of note capture's own failure kinds, thrown where a driver or the session fails.
template <class Kind>
class NoteError : public std::exception {
public:
    explicit NoteError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return "note capture failure"; }

private:
    Kind m_kind;
};

} // namespace cantomelle
