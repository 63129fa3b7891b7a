/*
 * Wires an `AccountSession` to scripted collaborators that a test can steer and inspect. `signIn`
 * brings a session to the signed-in state and then empties the logs, so later checks see just the
 * calls under test.
 */
#pragma once

#include "FakeAccountServer.h"
#include "FakeAuthenticating.h"
#include "FakeEditor.h"

#include "account/AccountSession.h"
#include "support/Fixtures.h"

namespace cantomelle::test {

// A session over the scripted adapter, editor and backend, remembering in temporary defaults.
class SessionFixture : public ManualClockTest {
protected:
    static inline const QString kToken = QStringLiteral("aaaa.bbbb.cccc");
    static inline const QString kNonce = QStringLiteral("raw-nonce");

    CloudEditingSession verified(double lifetime = 3600, QUuid sessionID = QUuid()) const
    {
        return { kAccount, sessionID.isNull() ? kSignIn : sessionID, kToken, clock.date() + lifetime,
            QStringLiteral("person@example.test") };
    }

    AccountSession::Services services(UserDefaults& over)
    {
        return { server.consentTransport(), server.deletionTransport(), ConsentMemory::overDefaults(over),
            RevocationMemory::overDefaults(over) };
    }

    // Signed in as kAccount with the logs emptied.
    void signIn(AccountSession& into)
    {
        // Set first, because the fake adapter answers with this session.
        auth->session = verified();
        QCoro::Task<void> signing = into.signInWithGoogleToken(kToken, kNonce);
        test::waitFor(signing);
        auth->calls.clear();
        editor->calls.clear();
        server.requests.clear();
    }

    const QUuid kAccount = QUuid::createUuid();
    const QUuid kSignIn = QUuid::createUuid();
    std::shared_ptr<FakeAuthenticating> auth = std::make_shared<FakeAuthenticating>();
    std::shared_ptr<FakeEditor> editor = std::make_shared<FakeEditor>();
    FakeAccountServer server;
    TemporaryUserDefaults defaults;
    // Declared last because its initializer uses the members above; it is also destroyed before
    // them.
    AccountSession session { auth, editor, services(*defaults) };
};

} // namespace cantomelle::test
