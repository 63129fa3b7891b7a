#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"
#include "runtime/CancelToken.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

// What the account session asks of the auth backend. Every call throws an AccountError or
// Cancelled; the sessions it gives were checked against the server and the stored copy.
class AccountAuthenticating {
public:
    virtual ~AccountAuthenticating() = default;

    // The stored session, renewed when it has expired; nothing when none is stored.
    virtual QCoro::Task<std::optional<CloudEditingSession>> currentSession(CancelToken cancel) = 0;
    // The stored session renewed with its refresh token; nothing when none is stored.
    virtual QCoro::Task<std::optional<CloudEditingSession>> refreshSession(CancelToken cancel) = 0;
    virtual QCoro::Task<void> sendSignInLink(QString email, CancelToken cancel) = 0;
    // `url` passed isValidAuthCallbackURL.
    virtual QCoro::Task<CloudEditingSession> exchangeCallback(QString url, CancelToken cancel) = 0;
    // Token and raw nonce passed isValidIDTokenRequest.
    virtual QCoro::Task<CloudEditingSession> signInWithGoogleIDToken(QString idToken, QString nonce, CancelToken cancel)
        = 0;
    virtual QCoro::Task<QUrl> hostedGoogleURL() = 0;
    // None removes the deletion marker, false writes "pending", true "confirmed".
    virtual QCoro::Task<void> writeDeletionMarker(std::optional<bool> confirmed) = 0;
    virtual QCoro::Task<void> signOut(CancelToken cancel) = 0;
    virtual QCoro::Task<void> clearLocalSession(CancelToken cancel) = 0;
};

} // namespace cantomelle
