#pragma once

#include "support/HeldTurns.h"
#include "account/AccountAuthenticating.h"

#include <QStringList>

#include <exception>
#include <map>
#include <optional>
#include <vector>

namespace cantomelle::test {

// The auth adapter as a script: every call answers `session` (or fails with `failure`), and
// while `held.holding` each call waits for `held.release()` or its cancellation. The calls are logged.
class FakeAuthenticating final : public AccountAuthenticating {
public:
    QCoro::Task<std::optional<CloudEditingSession>> currentSession(CancelToken cancel) override;
    QCoro::Task<std::optional<CloudEditingSession>> refreshSession(CancelToken cancel) override;
    QCoro::Task<void> sendSignInLink(QString email, CancelToken cancel) override;
    QCoro::Task<CloudEditingSession> exchangeCallback(QString url, CancelToken cancel) override;
    QCoro::Task<CloudEditingSession> signInWithGoogleIDToken(
        QString idToken, QString nonce, CancelToken cancel) override;
    QCoro::Task<QUrl> hostedGoogleURL() override;
    QCoro::Task<void> writeDeletionMarker(std::optional<bool> confirmed) override;
    QCoro::Task<void> signOut(CancelToken cancel) override;
    QCoro::Task<void> clearLocalSession(CancelToken cancel) override;

    std::optional<CloudEditingSession> session;
    std::exception_ptr failure;
    // A failure of one call only, by the whole call or its first word; `failure` goes first.
    std::map<QString, std::exception_ptr> failures;
    HeldTurns held;
    QStringList calls;

private:
    QCoro::Task<std::optional<CloudEditingSession>> answer(QString call, CancelToken cancel);
};

} // namespace cantomelle::test
