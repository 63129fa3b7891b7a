#pragma once

#include <exception>

namespace cantomelle {

// Why a notes summary, question or consent change gave no answer. No texts of its own: the
// notes views word each case.
class NotesAIError : public std::exception {
public:
    enum class Kind { signedOut, signInAgain, needsConsent, limit, offline, tooLong, empty, unavailable };

    explicit NotesAIError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return "notes AI failure"; }
    bool operator==(const NotesAIError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

const char* notesAIErrorName(NotesAIError::Kind kind);

} // namespace cantomelle
