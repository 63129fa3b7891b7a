#include "FakeAuthenticating.h"

#include "account/AccountError.h"

namespace cantomelle::test {

QCoro::Task<std::optional<CloudEditingSession>> FakeAuthenticating::answer(QString call, CancelToken cancel)
{
    calls << call;
    if (holding) {
        const OneShot<> turn;
        m_held.push_back(turn);
        const CancelRegistration cancelled = turn.cancelOn(cancel);
        co_await turn;
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return session;
}

void FakeAuthenticating::release()
{
    const std::vector<OneShot<>> held = std::exchange(m_held, {});
    for (const OneShot<>& turn : held)
        turn.complete();
}

QCoro::Task<std::optional<CloudEditingSession>> FakeAuthenticating::currentSession(CancelToken cancel)
{
    return answer(QStringLiteral("currentSession"), std::move(cancel));
}

QCoro::Task<std::optional<CloudEditingSession>> FakeAuthenticating::refreshSession(CancelToken cancel)
{
    return answer(QStringLiteral("refreshSession"), std::move(cancel));
}

QCoro::Task<void> FakeAuthenticating::sendSignInLink(QString email, CancelToken cancel)
{
    QCoro::Task<std::optional<CloudEditingSession>> answering
        = answer(QStringLiteral("sendSignInLink ") + email, cancel);
    co_await answering;
}

QCoro::Task<CloudEditingSession> FakeAuthenticating::exchangeCallback(QString, CancelToken cancel)
{
    QCoro::Task<std::optional<CloudEditingSession>> answering = answer(QStringLiteral("exchangeCallback"), cancel);
    const std::optional<CloudEditingSession> found = co_await answering;
    if (!found)
        throw AccountError(AccountError::Kind::invalidSession);
    co_return *found;
}

QCoro::Task<CloudEditingSession> FakeAuthenticating::signInWithGoogleIDToken(QString, QString, CancelToken cancel)
{
    QCoro::Task<std::optional<CloudEditingSession>> answering
        = answer(QStringLiteral("signInWithGoogleIDToken"), cancel);
    const std::optional<CloudEditingSession> found = co_await answering;
    if (!found)
        throw AccountError(AccountError::Kind::invalidSession);
    co_return *found;
}

QCoro::Task<QUrl> FakeAuthenticating::hostedGoogleURL()
{
    QCoro::Task<std::optional<CloudEditingSession>> answering = answer(QStringLiteral("hostedGoogleURL"), {});
    co_await answering;
    co_return QUrl(QStringLiteral("https://project.example.test/auth/v1/authorize"));
}

QCoro::Task<void> FakeAuthenticating::writeDeletionMarker(std::optional<bool>)
{
    QCoro::Task<std::optional<CloudEditingSession>> answering = answer(QStringLiteral("writeDeletionMarker"), {});
    co_await answering;
}

QCoro::Task<void> FakeAuthenticating::signOut(CancelToken cancel)
{
    QCoro::Task<std::optional<CloudEditingSession>> answering = answer(QStringLiteral("signOut"), cancel);
    co_await answering;
}

QCoro::Task<void> FakeAuthenticating::clearLocalSession(CancelToken cancel)
{
    QCoro::Task<std::optional<CloudEditingSession>> answering = answer(QStringLiteral("clearLocalSession"), cancel);
    co_await answering;
}

} // namespace cantomelle::test
