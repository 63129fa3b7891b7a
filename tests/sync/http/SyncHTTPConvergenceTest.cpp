/*
 * Runs two shared property checks, convergence of two devices and privacy deletions, with HTTPS
 * between client and server over loopback. The checks ask a factory for a server by account ID,
 * and then that server for a wire per session. A wire carries a token minted to agree with its
 * session and trusts the backend's own certificate. The checks can also read the server's model,
 * or purge a record from it directly, without an HTTP request.
 */
#include "SyncConvergenceProperty.h"
#include "SyncPrivacyProperty.h"

#include "HttpsSyncTest.h"

#include "runtime/ReferenceDate.h"
#include "support/Fixtures.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/TokenMint.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/SyncLoopbackWire.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <iostream>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace cantomelle::test;

namespace {

const QString kKey = QStringLiteral("sb_publishable_planted_sync_key_7c1d");

// The loopback sync server over HTTPS; each device signs in with a token of its own.
class LoopbackServer final : public SyncConvergenceServer {
public:
    LoopbackServer(const QUuid& accountID, const Clock& clock) : m_server(m_backend, accountID, kKey), m_clock(clock)
    {
        RC_ASSERT(m_backend.missing().empty());
    }

    std::unique_ptr<SyncTestWire> wire(const SyncSessionIdentity& session) override
    {
        // The claims have to repeat the session's account, ID and expiry. Session times count from
        // the reference date while token times count from 1970, hence the added offset.
        const QString token = mintAccessToken(MintedClaims { session.accountID, session.sessionID,
            m_backend.url(QStringLiteral("/auth/v1")).toString(), QStringLiteral("authenticated"),
            session.expiresAt + ReferenceDate::secondsFrom1970 });
        return std::make_unique<SyncLoopbackWire>(m_server,
            SyncHTTPSession { m_backend.url(QString()), kKey, token, session }, m_clock,
            HttpExchange(HttpTrust { { m_backend.certificate() } }));
    }
    SyncServerModel model() const override { return m_server.model(); }
    void purge(const QUuid& recordID) override
    {
        m_server.edit([&](SyncServerModel& model) { model.purge(recordID); });
    }

private:
    // Declared before m_server, whose constructor is given it: members are built in declaration
    // order, whatever the initialiser list says.
    LoopbackBackend m_backend { LoopbackBackend::Scheme::https };
    SyncLoopbackServer m_server;
    const Clock& m_clock;
};

class SyncHTTPConvergence : public HttpsSyncTest { };

TEST_F(SyncHTTPConvergence, TwoDevicesConvergeOverHTTPS)
{
    int seen = 0;
    checkConvergence([this](const QUuid& accountID) { return std::make_unique<LoopbackServer>(accountID, clock); },
        20, [&](const SyncConvergenceCase& settled) {
            std::cout << "case " << ++seen << ": " << settled.passes << " passes to quiescence, records: device 1 "
                      << settled.firstDevice << ", device 2 " << settled.secondDevice << ", server "
                      << settled.server << std::endl;
        });
}

TEST_F(SyncHTTPConvergence, PrivacyDeletionsOverHTTPS)
{
    int seen = 0;
    checkPrivacy([this](const QUuid& accountID) { return std::make_unique<LoopbackServer>(accountID, clock); }, 10,
        [&](const SyncPrivacyCase& settled) {
            std::cout << "case " << ++seen << ": " << settled.requests << " requests, " << settled.sends
                      << " sends, " << settled.conflicts << " resolved conflicts, " << settled.erasures
                      << " erased" << std::endl;
        });
}

} // namespace
