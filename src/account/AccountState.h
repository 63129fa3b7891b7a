#pragma once

#include "net/AccountError.h"

#include <QUuid>

namespace cantomelle {

// What the account session and the account model publish. Two `signedIn` states are equal
// when account and expiry are; two `failed` ones when their errors are.
class AccountState {
public:
    enum class Kind { signedIn, failed, signedOut, working, awaitingEmail, signingOut };

    static AccountState signedIn(QUuid accountID, double expiresAt);
    static AccountState failed(AccountError::Kind error);
    static AccountState signedOut() { return AccountState(Kind::signedOut); }
    static AccountState working() { return AccountState(Kind::working); }
    static AccountState awaitingEmail() { return AccountState(Kind::awaitingEmail); }
    static AccountState signingOut() { return AccountState(Kind::signingOut); }

    Kind kind() const { return m_kind; }
    // Meaningful for `signedIn`.
    const QUuid& accountID() const { return m_accountID; }
    // Seconds since 2001-01-01 UTC, for `signedIn`.
    double expiresAt() const { return m_expiresAt; }
    // Meaningful for `failed`.
    AccountError::Kind error() const { return m_error; }

    bool operator==(const AccountState& other) const;

private:
    explicit AccountState(Kind kind) : m_kind(kind) { }

    Kind m_kind;
    QUuid m_accountID;
    double m_expiresAt = 0;
    AccountError::Kind m_error = AccountError::Kind::unavailable;
};

} // namespace cantomelle
