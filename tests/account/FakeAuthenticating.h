#pragma once

#include "account/AccountAuthenticating.h"
#include "runtime/OneShot.h"

#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

namespace cantomelle::test {

// The auth adapter as a script: every call answers `session` (or fails with `failure`), and
// while `holding` each call waits for `release` or its cancellation. The calls are logged.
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

    // Lets the held calls go on.
    void release();

    std::optional<CloudEditingSession> session;
    std::exception_ptr failure;
    bool holding = false;
    QStringList calls;

private:
    QCoro::Task<std::optional<CloudEditingSession>> answer(QString call, CancelToken cancel);

    std::vector<OneShot<>> m_held;
};

} // namespace cantomelle::test
