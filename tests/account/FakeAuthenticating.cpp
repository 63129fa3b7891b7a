/*
 * Plays the sign-in service from a script: every method passes its name to answer, which logs it,
 * waits at held, throws a scripted failure or returns session. No method here changes session, so
 * after signOut or clearLocalSession a test must reset it itself if it should be gone.
 */
#include "FakeAuthenticating.h"

#include "net/AccountError.h"

namespace cantomelle::test {

QCoro::Task<std::optional<CloudEditingSession>> FakeAuthenticating::answer(QString call, CancelToken cancel)
{
    calls << call;
    QCoro::Task<void> passing = held.pass(cancel);
    co_await passing;
    if (failure)
        std::rethrow_exception(failure);
    // A general failure has already been thrown, so this handles single calls: first the full
    // text, then its first word. A failure under "writeDeletionMarker pending" hits that write
    // alone, while one under "writeDeletionMarker" hits every value.
    for (const QString& name : { call, call.section(QLatin1Char(' '), 0, 0) }) {
        if (const auto found = failures.find(name); found != failures.end())
            std::rethrow_exception(found->second);
    }
    co_return session;
}

QCoro::Task<std::optional<CloudEditingSession>> FakeAuthenticating::currentSession(CancelToken cancel)
{
    return answer(QStringLiteral("currentSession"), std::move(cancel));
}

QCoro::Task<std::optional<CloudEditingSession>> FakeAuthenticating::refreshSession(CancelToken cancel)
{
    return answer(QStringLiteral("refreshSession"), std::move(cancel));
}

// The email becomes part of the logged call, so a failure can be scripted for one address. The
// session that answer returns is dropped.
QCoro::Task<void> FakeAuthenticating::sendSignInLink(QString email, CancelToken cancel)
{
    QCoro::Task<std::optional<CloudEditingSession>> answering
        = answer(QStringLiteral("sendSignInLink ") + email, cancel);
    co_await answering;
}

// The callback text is neither checked nor logged. This method must return a session, so an empty
// one becomes invalidSession.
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

// Takes no cancel token, so an empty one is passed on and a held call ends by being released.
QCoro::Task<QUrl> FakeAuthenticating::hostedGoogleURL()
{
    QCoro::Task<std::optional<CloudEditingSession>> answering = answer(QStringLiteral("hostedGoogleURL"), {});
    co_await answering;
    co_return QUrl(QStringLiteral("https://project.example.test/auth/v1/authorize"));
}

QCoro::Task<void> FakeAuthenticating::writeDeletionMarker(std::optional<bool> confirmed)
{
    // Tests the optional before its value: nullopt is logged as "none", true as "confirmed" and
    // false as "pending".
    const QString value = !confirmed ? QStringLiteral("none")
        : *confirmed                 ? QStringLiteral("confirmed")
                                     : QStringLiteral("pending");
    QCoro::Task<std::optional<CloudEditingSession>> answering
        = answer(QStringLiteral("writeDeletionMarker ") + value, {});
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
