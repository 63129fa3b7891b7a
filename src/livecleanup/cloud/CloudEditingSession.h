#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The verified session a backend request is sent with, made only by the account model.
struct CloudEditingSession {
    QUuid accountID;
    QUuid sessionID;
    QString accessToken;
    // Seconds since 2001-01-01 UTC.
    double expiresAt = 0;
    std::optional<QString> email;
};

// Both present with equal account and sign-in session; token, expiry and e-mail may differ.
bool isSameSession(const std::optional<CloudEditingSession>& current, const CloudEditingSession& other);
// Unexpired at `now` with a usable token.
bool isUsableSession(const CloudEditingSession& session, double now);

} // namespace cantomelle
