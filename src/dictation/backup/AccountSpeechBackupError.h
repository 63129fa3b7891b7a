#pragma once

#include <exception>

namespace cantomelle {

// Why the account route's transcription or consent call failed.
class AccountSpeechBackupError : public std::exception {
public:
    enum class Kind { signInRequired, consentRequired, limited, tooLong, noSpeech, consentChanged, unavailable };

    explicit AccountSpeechBackupError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return "account speech backup failure"; }

private:
    Kind m_kind;
};

// The account's session is not one a request may be sent with (expired, or its token is not
// a token), or the sign-in it belonged to ended.
struct SpeechBackupSessionInvalid : std::exception {
    const char* what() const noexcept override { return "invalid session"; }
};

} // namespace cantomelle
