// A verified restore of a signed-in account at launch — the deletion-marker read, the
// session read and its proof in the keyring, the server's user read and the token's checks —
// against the loopback backend's auth endpoints and a private keyring, as a ratio to one
// bare keyring lookup plus one bare GET of the same user endpoint; each iteration runs both.
// The target is at most 1.5×, and the longest the main loop is kept from turning during a
// restore at most 16 ms. Run it in scripts/secret-session.
#include "BareRead.h"
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "SilentEditor.h"
#include "StallMonitor.h"
#include "Timing.h"
#include "account/AccountSecretStorage.h"
#include "account/AccountSession.h"
#include "account/BackendAuthAdapter.h"
#include "account/CheckedAuthStorage.h"
#include "platform/linux/LibsecretStore.h"
#include "support/net/LoopbackAuth.h"

#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString kKey = QStringLiteral("sb_publishable_bench-Key_01");
const std::string kEmail = "bench.person@example.test";

// Members are built in the order they stand: auth and configuration use the backend, and storage
// uses the keyring and configuration, so each must stay below what it reads.
struct Bench {
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    LoopbackAuth auth { backend };
    LibsecretStore keyring;
    BackendConfiguration configuration = BackendConfiguration::make(
        QString(), kKey, backend.url(QString()).toString(), QStringLiteral("org.cantomelle.Bench"));
    std::shared_ptr<AccountSecretStorage> storage
        = std::make_shared<AccountSecretStorage>(keyring, configuration.accountSecretService);

    // Each call makes a new adapter and session over the one shared storage. What an earlier
    // session left in the keyring is therefore there for the next to restore, which is how the
    // benchmark plays a fresh launch.
    std::unique_ptr<AccountSession> session()
    {
        // The removal callback holds its own share of the storage instead of `this`, so it doesn't
        // depend on the Bench object's lifetime.
        const std::shared_ptr<AccountSecretStorage> items = storage;
        std::shared_ptr<BackendAuthAdapter> adapter = BackendAuthAdapter::make(
            configuration, storage, [items] { return items->removeAll(); },
            HttpExchange(HttpTrust { { backend.certificate() } }));
        return std::make_unique<AccountSession>(std::move(adapter), std::make_shared<bench::SilentEditor>());
    }
};

// The link has to be sent before the code is asked for: linkCode is read only once the sending has
// been awaited. An exception from either step becomes false, and so does an exchange that ends in
// a state other than signedIn.
QCoro::Task<bool> signIn(AccountSession& session, const LoopbackAuth& auth)
{
    try {
        QCoro::Task<void> sending = session.sendSignInLink(QString::fromStdString(kEmail));
        co_await sending;
        QCoro::Task<void> exchanging = session.exchangeCallback(
            QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(auth.linkCode(kEmail)));
        co_await exchanging;
    } catch (const std::exception&) {
        co_return false;
    }
    co_return session.state().kind() == AccountState::Kind::signedIn;
}

QCoro::Task<bool> restored(AccountSession& session)
{
    QCoro::Task<void> restoring = session.perform(AccountSession::Operation::restore());
    co_await restoring;
    co_return session.state().kind() == AccountState::Kind::signedIn;
}

// False covers both a lookup that failed and one that found no item. ok() is tested first because
// the value is only read after it.
QCoro::Task<bool> looked(SecretStore& keyring, SecretItem item)
{
    QCoro::Task<SecretStore::Found> looking = keyring.lookup(std::move(item), AccountSecretStorage::callLimit);
    const SecretStore::Found found = co_await looking;
    co_return found.ok() && found->has_value();
}

void BM_AccountRestore(benchmark::State& state)
{
    // Checked before Bench exists, so that outside the script no LibsecretStore is made.
    if (qEnvironmentVariableIsEmpty("CANTOMELLE_SECRETS_DAEMON_PID")) {
        state.SkipWithError("run in scripts/secret-session");
        return;
    }
    Bench bench;
    if (!bench.backend.missing().empty()) {
        state.SkipWithError(bench.backend.missing().c_str());
        return;
    }
    // Signs in once, outside the timed loop. It leaves the stored session that the launched
    // sessions restore, and supplies the access token for the bare GET.
    const std::unique_ptr<AccountSession> first = bench.session();
    if (!bench::run(signIn(*first, bench.auth))) {
        state.SkipWithError("the sign-in failed");
        return;
    }
    QNetworkRequest bare(bench.backend.url(QStringLiteral("/auth/v1/user")));
    bare.setRawHeader("apikey", kKey.toUtf8());
    bare.setRawHeader("Authorization", "Bearer " + first->verifiedSession()->accessToken.toUtf8());
    // The bare GET doesn't go through the HttpExchange made in session(), so it has to be given
    // the backend's certificate itself.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates({ bench.backend.certificate() });
    bare.setSslConfiguration(tls);
    const SecretItem item { bench.configuration.accountSecretService, CheckedAuthStorage::sessionKey };

    std::vector<double> restores;
    std::vector<double> plain;
    double longestStallMs = 0;
    bench::StallMonitor monitor;
    for (auto _ : state) {
        // Built before the clock and the stall monitor start, so restoreMs and longestStallMs
        // leave out the making of the session. The monitor is stopped before the bare half for the
        // same reason: only stalls during a restore count.
        const std::unique_ptr<AccountSession> launched = bench.session();
        monitor.start();
        restores.push_back(bench::secondsOf([&] {
            if (!bench::run(restored(*launched)))
                state.SkipWithError("the restore failed");
        }));
        longestStallMs = std::max(longestStallMs, monitor.stop());
        plain.push_back(bench::secondsOf([&] {
            // The two bare calls run one after the other and their times add up. The GET is
            // skipped if the lookup fails, and a result of 0 from it counts as failure.
            if (!bench::run(looked(bench.keyring, item)) || bench::bareGet(bare) == 0)
                state.SkipWithError("the bare lookup or GET failed");
        }));
    }
    state.counters["restoreMs"] = bench::median(restores) * 1000;
    state.counters["bareMs"] = bench::median(plain) * 1000;
    // A ratio of two medians, so one slow iteration on either side hardly moves it: 12 ms against
    // 10 ms gives 1.2.
    state.counters["timesBare"] = bench::median(restores) / bench::median(plain);
    state.counters["longestStallMs"] = longestStallMs;
}
// The library repeats the function with more iterations until a run lasts 3 s of wall time, and
// each repeat makes a new Bench and signs in again. Wall time is used because the work mostly
// waits on the server and the keyring.
BENCHMARK(BM_AccountRestore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
