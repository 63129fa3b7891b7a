#pragma once

#include "net/AccountError.h"

namespace cantomelle {

// The cloud-cleanup consent published beside the account state. Two `enabled` states are
// equal when their dictionary flags are; two `failed` ones when their errors are.
class CleanupConsentState {
public:
    enum class Kind { enabled, failed, disabled, updating, revocationPending };

    static CleanupConsentState enabled(bool includesDictionary);
    static CleanupConsentState failed(AccountError::Kind error);
    static CleanupConsentState disabled() { return CleanupConsentState(Kind::disabled); }
    static CleanupConsentState updating() { return CleanupConsentState(Kind::updating); }
    static CleanupConsentState revocationPending() { return CleanupConsentState(Kind::revocationPending); }

    Kind kind() const { return m_kind; }
    // Meaningful for `enabled`.
    bool includesDictionary() const { return m_includesDictionary; }
    // Meaningful for `failed`.
    AccountError::Kind error() const { return m_error; }

    bool operator==(const CleanupConsentState& other) const;

private:
    explicit CleanupConsentState(Kind kind) : m_kind(kind) { }

    Kind m_kind;
    bool m_includesDictionary = false;
    AccountError::Kind m_error = AccountError::Kind::unavailable;
};

} // namespace cantomelle
