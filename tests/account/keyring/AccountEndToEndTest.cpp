/*
 * Runs the account objects together, from session down to keyring, against a loopback server and a
 * private libsecret keyring. A test builds one AccountStack per simulated program; stacks share
 * the keyring, the defaults and the server, so a second stack can pick up the session that the
 * first one stored. The plain test follows a session through sign-in, restore, renewal and
 * sign-out, and the table test answers the renewal with bad replies. Both end by searching the
 * home folder and the log for the planted address, link code and issued secrets.
 */
#include "../AccountOutcome.h"

#include "SecretWorlds.h"
#include "account/AccountSecretStorage.h"
#include "account/AccountSession.h"
#include "account/BackendAuthAdapter.h"
#include "account/CheckedAuthStorage.h"
#include "account/CloudEditorLink.h"
#include "support/net/LoopbackAuth.h"
#include "support/net/LoopbackReplies.h"
#include "support/net/LoopbackTest.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;
using Operation = AccountSession::Operation;

namespace {

const std::string kEmail = "planted.person@example.test";
const QString kKey = QStringLiteral("sb_publishable_loopback-Key_01");

// One program's account objects: keyring connection, storage, adapter, cloud editor, session.
struct AccountStack {
    // Members are initialised in the order of their declaration, so secrets is ready before
    // storage is built over *secrets, and storage before the adapter made in the body.
    AccountStack(std::unique_ptr<SecretStore> keyring, const BackendConfiguration& configuration, HttpExchange exchange,
        UserDefaults& defaults)
        : secrets(std::move(keyring)),
          storage(std::make_shared<AccountSecretStorage>(*secrets, configuration.accountSecretService)),
          provider(std::make_shared<CloudEditingProvider>(
              CloudTransport {}, CloudTransport {}, NotesAIOffMemory::overDefaults(defaults)))
    {
        // The callback captures this shared pointer rather than the stack itself, so the storage
        // lives as long as the adapter may call removeAll().
        const std::shared_ptr<AccountSecretStorage> items = storage;
        adapter = BackendAuthAdapter::make(
            configuration, storage, [items] { return items->removeAll(); }, exchange);
        session = std::make_unique<AccountSession>(adapter, std::make_shared<CloudEditorLink>(provider));
    }

    // Must stay the first member: storage is built from it, and reverse destruction then lets the
    // stack drop its session, adapter and storage before the keyring connection goes.
    std::unique_ptr<SecretStore> secrets;
    std::shared_ptr<AccountSecretStorage> storage;
    std::shared_ptr<CloudEditingProvider> provider;
    std::shared_ptr<BackendAuthAdapter> adapter;
    std::unique_ptr<AccountSession> session;
};

class AccountEndToEnd : public LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before going on.
        if (IsSkipped())
            return;
        if (!world.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no private keyring: " + world.missing());
    }

    BackendConfiguration configuration() const
    {
        return BackendConfiguration::make(
            QString(), kKey, backend.url(QString()).toString(), QStringLiteral("org.cantomelle.Cantomelle"));
    }

    // Every call gives a separate set of objects with the given keyring connection and an exchange
    // that is handed the loopback server's certificate. Only the defaults are shared directly.
    std::unique_ptr<AccountStack> stack(std::unique_ptr<SecretStore> keyring)
    {
        return std::make_unique<AccountStack>(
            std::move(keyring), configuration(), HttpExchange(HttpTrust { { backend.certificate() } }), *defaults);
    }

    // Reads the session item through the world's own store, past the storage under test. A failed
    // lookup and an absent item both give nullopt, so a caller that needs an item must assert that
    // there is one.
    std::optional<QByteArray> storedSession()
    {
        QCoro::Task<SecretStore::Found> looking = world.store().lookup(
            { configuration().accountSecretService, CheckedAuthStorage::sessionKey }, Seconds(10));
        SecretStore::Found found = test::waitFor(looking);
        return found ? *found : std::nullopt;
    }

    // Signs in by e-mail link on `signingIn`.
    void signInByLink(AccountStack& signingIn)
    {
        test::waitFor(signingIn.session->sendSignInLink(QString::fromStdString(kEmail)));
        // A failed ASSERT leaves just this helper, so callers check the signed-in state
        // themselves.
        ASSERT_EQ(signingIn.session->state(), AccountState::awaitingEmail());
        const QString callback
            = QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(auth.linkCode(kEmail));
        test::waitFor(signingIn.session->exchangeCallback(callback));
    }

    // The list is a snapshot: secrets issued after the call are not in it. The tests therefore
    // collect it at the end, when renewed tokens are included.
    std::vector<QByteArray> planted() const
    {
        std::vector<QByteArray> secrets { QByteArray::fromStdString(kEmail),
            QByteArray::fromStdString(auth.linkCode(kEmail)) };
        for (const std::string& issued : auth.issuedSecrets())
            secrets.push_back(QByteArray::fromStdString(issued));
        return secrets;
    }

    LibsecretWorld world;
    // Takes the backend of the base class, which is already constructed when this member is
    // initialised.
    LoopbackAuth auth { backend };
    TemporaryUserDefaults defaults;
};

TEST_F(AccountEndToEnd, SignsInByLinkRestoresInANewProgramAndRenews)
{
    const std::unique_ptr<AccountStack> first = stack(world.another());
    signInByLink(*first);
    const QUuid account = LoopbackAuth::accountOf(kEmail);
    ASSERT_EQ(first->session->state().kind(), AccountState::Kind::signedIn);
    EXPECT_EQ(first->session->state().accountID(), account);
    ASSERT_TRUE(first->provider->session());
    EXPECT_EQ(first->provider->session()->email, QString::fromStdString(kEmail));
    // A finished sign-in leaves one session item and no verifier, which is needed only until the
    // code has been exchanged.
    EXPECT_EQ(world.itemCount(configuration().accountSecretService, CheckedAuthStorage::sessionKey), 1u);
    EXPECT_EQ(world.itemCount(configuration().accountSecretService, CheckedAuthStorage::verifierKey), 0u);

    // Stands for a later start of the program: it has its own connection and objects, and must
    // find the session through the keyring.
    const std::unique_ptr<AccountStack> second = stack(world.another());
    test::waitFor(second->session->perform(Operation::restore()));
    ASSERT_EQ(second->session->state().kind(), AccountState::Kind::signedIn);
    // The same session ID and the same access token show that restoring took the stored session as
    // it was, without renewing it.
    EXPECT_EQ(second->session->verifiedSession()->sessionID, first->session->verifiedSession()->sessionID);
    EXPECT_EQ(second->provider->session()->accessToken, first->provider->session()->accessToken);

    // Taken before the renewal, because the identity must survive it while the access token must
    // change.
    const QUuid identity = second->session->sessionIdentity();
    const QString before = second->session->verifiedSession()->accessToken;
    test::waitFor(second->session->perform(Operation::refresh(true)));
    ASSERT_EQ(second->session->state().kind(), AccountState::Kind::signedIn);
    EXPECT_NE(second->session->verifiedSession()->accessToken, before);
    EXPECT_EQ(second->session->sessionIdentity(), identity);
    // The cloud editor has to receive the renewed token as well, or it would go on using the old
    // one.
    EXPECT_EQ(second->provider->session()->accessToken, second->session->verifiedSession()->accessToken);

    test::waitFor(second->adapter->signOut({}));
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_EQ(auth.signOuts(), 1);
    EXPECT_EQ(placesHolding(planted(), home.path(), log.messages()), QStringList());
}

struct HostileCase {
    const char* name;
    LoopbackReply reply;
    Kind outcome;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

// AccountEndToEnd already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class HostileRenewal : public AccountEndToEnd, public ::testing::WithParamInterface<HostileCase> { };

LoopbackReply oversized()
{
    // 65,537 bytes is one more than 64 KiB (64 × 1024 = 65,536).
    return loopbackReply(200, std::string(65'537, ' '));
}

TEST_P(HostileRenewal, EndsInThePartsErrorAndOverwritesNothing)
{
    const std::unique_ptr<AccountStack> program = stack(world.another());
    signInByLink(*program);
    ASSERT_EQ(program->session->state().kind(), AccountState::Kind::signedIn);
    // Kept from before the bad reply, to compare byte for byte afterwards.
    const std::optional<QByteArray> kept = storedSession();
    ASSERT_TRUE(kept);

    // Replaced only after sign-in, which needs the regular replies. Redirects are aimed at the
    // second server, whose hit count for /landed then tells whether one was followed.
    backend.route("POST", "/auth/v1/token", aimedAt(GetParam().reply, other));
    // Moves the clock to the token's expiry, so the restore cannot simply accept the stored
    // session and has to ask for a renewal.
    clock.setDate(program->session->verifiedSession()->expiresAt);
    test::waitFor(program->session->perform(Operation::restore()));
    EXPECT_EQ(program->session->state(), AccountState::failed(GetParam().outcome));
    // The editor loses its session even though the stored item stays in the keyring.
    EXPECT_FALSE(program->provider->session());
    EXPECT_EQ(storedSession(), kept);
    EXPECT_EQ(other.hits("/landed"), 0);
    EXPECT_EQ(placesHolding(planted(), home.path(), log.messages()), QStringList());
}

// Only the 401 says that the session itself is invalid. The others count as unavailable, including
// a 200 whose access_token is a number instead of text.
INSTANTIATE_TEST_SUITE_P(Table, HostileRenewal,
    ::testing::Values(HostileCase { "redirect", redirectElsewhere(), Kind::unavailable },
        HostileCase { "oversized", oversized(), Kind::unavailable },
        HostileCase { "refused", loopbackReply(401, R"({"error":"bad_jwt"})"), Kind::invalidSession },
        HostileCase { "limited", loopbackReply(429, R"({"error":"slow_down"})"), Kind::unavailable },
        HostileCase { "not_a_session", loopbackReply(200, R"({"access_token":1})"), Kind::unavailable }),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
