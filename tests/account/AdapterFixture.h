/*
 * Gives the adapter tests a ready BackendAuthAdapter whose storage and server are both under the
 * test's control. SetUp starts from the loopback server and builds the adapter on its address;
 * tests then script replies through backend, look into stored, and sign in through the helpers.
 */
#pragma once

#include "AccountOutcome.h"
#include "ScriptedAuthStorage.h"

#include "account/BackendAuthAdapter.h"
#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "support/net/LoopbackAuth.h"
#include "support/net/LoopbackReplies.h"
#include "support/net/LoopbackTest.h"

#include <memory>

namespace cantomelle::test {

inline const QString kPublishableKey = QStringLiteral("sb_publishable_loopback-Key_01");
inline const std::string kEmail = "person@example.test";

// The adapter over in-memory storage, against the loopback backend's auth endpoints.
class AdapterTest : public LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked here
        // before the backend is used.
        if (IsSkipped())
            return;
        adapter = makeAdapter(backend.url(QString()));
    }

    std::shared_ptr<BackendAuthAdapter> makeAdapter(const QUrl& base)
    {
        BackendConfiguration configuration;
        configuration.baseUrl = base;
        configuration.publishableKey = kPublishableKey;
        // The clearing callback holds its own shared pointer, so the storage lives as long as the
        // adapter can call it.
        const std::shared_ptr<ScriptedAuthStorage> items = stored;
        return BackendAuthAdapter::make(
            configuration, stored, [items] { return items->removeAll(); },
            HttpExchange(HttpTrust { { backend.certificate() } }));
    }

    QString callbackFor(const std::string& email) const
    {
        return QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(auth.linkCode(email));
    }

    // Signs in by e-mail link and gives the session.
    CloudEditingSession signIn()
    {
        // The order matters: sending the link stores the verifier that the exchange needs.
        test::waitFor(adapter->sendSignInLink(QString::fromStdString(kEmail), {}));
        return test::waitFor(adapter->exchangeCallback(callbackFor(kEmail), {}));
    }

    std::shared_ptr<ScriptedAuthStorage> stored = std::make_shared<ScriptedAuthStorage>();
    LoopbackAuth auth { backend };
    std::shared_ptr<BackendAuthAdapter> adapter;
};

} // namespace cantomelle::test
