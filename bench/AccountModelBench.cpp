// A sign-in through the account model, from the opened callback link to signed in — the
// model's runner, the session, the auth adapter's code exchange, the server's user read and
// the session's proof in the keyring — against the loopback backend's auth endpoints and a
// private keyring, as a ratio to one bare token POST, one bare user GET and one bare keyring
// write; each iteration runs both. The target is at most 1.5×, and the longest the main loop
// is kept from turning during the sign-in, a silent renewal and a consent change at most
// 16 ms. Run it in scripts/secret-session.
#include "BareRead.h"
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "SilentEditor.h"
#include "StallMonitor.h"
#include "Timing.h"
#include "account/AccountModel.h"
#include "account/AccountSecretStorage.h"
#include "account/BackendAuthAdapter.h"
#include "account/CheckedAuthStorage.h"
#include "platform/linux/LibsecretStore.h"
#include "support/net/LoopbackAuth.h"
#include "support/net/LoopbackReplies.h"

#include <QEventLoop>
#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString kKey = QStringLiteral("sb_publishable_bench-Key_01");
const std::string kEmail = "bench.person@example.test";

struct Bench {
    Bench()
    {
        // Every session is due for renewal at once, so that a renewal is silent and real.
        LoopbackAuth::Minting minting;
        minting.lifetime = 200;
        auth.setMinting(minting);
        backend.route("POST", "/rest/v1/rpc/cantomelle_set_cleanup_consent", loopbackReply(204, ""));
    }

    std::unique_ptr<AccountModel> model()
    {
        const HttpExchange exchange(HttpTrust { { backend.certificate() } });
        const std::shared_ptr<AccountSecretStorage> items = storage;
        std::shared_ptr<BackendAuthAdapter> adapter = BackendAuthAdapter::make(
            configuration, storage, [items] { return items->removeAll(); }, exchange);
        AccountSession::Services services { CleanupConsentTransport::make(kKey, *configuration.baseUrl, exchange),
            AccountDeletionTransport::make(kKey, *configuration.baseUrl, exchange) };
        return std::make_unique<AccountModel>(
            AccountModel::Parts { std::make_shared<AccountSession>(
                                      std::move(adapter), std::make_shared<bench::SilentEditor>(), std::move(services)),
                SignInOptions {} });
    }

    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    LoopbackAuth auth { backend };
    LibsecretStore keyring;
    BackendConfiguration configuration = BackendConfiguration::make(
        QString(), kKey, backend.url(QString()).toString(), QStringLiteral("org.cantomelle.Bench"));
    std::shared_ptr<AccountSecretStorage> storage
        = std::make_shared<AccountSecretStorage>(keyring, configuration.accountSecretService);
};

// Turns the loop until the model says `done`.
void waitUntil(AccountModel& model, const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    QObject::connect(&model, &AccountModel::changed, &loop, [&] {
        if (done())
            loop.quit();
    });
    loop.exec();
}

QCoro::Task<bool> stored(SecretStore& keyring, SecretItem item)
{
    QCoro::Task<SecretStore::Done> storing = keyring.store(
        std::move(item), QStringLiteral("Bench"), QByteArray(512, 'x'), AccountSecretStorage::callLimit);
    const SecretStore::Done done = co_await storing;
    co_return done.ok();
}

QCoro::Task<bool> finished(QCoro::Task<void> task)
{
    co_await task;
    co_return true;
}

QCoro::Task<bool> finished(QCoro::Task<bool> task)
{
    co_return co_await task;
}

bool signedIn(const AccountModel& model)
{
    return model.state().kind() == AccountState::Kind::signedIn;
}

void BM_AccountSignIn(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("CANTOMELLE_SECRETS_DAEMON_PID")) {
        state.SkipWithError("run in scripts/secret-session");
        return;
    }
    Bench bench;
    if (!bench.backend.missing().empty()) {
        state.SkipWithError(bench.backend.missing().c_str());
        return;
    }
    const std::unique_ptr<AccountModel> model = bench.model();
    bench::run(finished(model->restoreSession()));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates({ bench.backend.certificate() });
    QNetworkRequest token(bench.backend.url(QStringLiteral("/auth/v1/token?grant_type=refresh_token")));
    token.setRawHeader("apikey", kKey.toUtf8());
    token.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    token.setSslConfiguration(tls);
    QNetworkRequest user(bench.backend.url(QStringLiteral("/auth/v1/user")));
    user.setRawHeader("apikey", kKey.toUtf8());
    user.setSslConfiguration(tls);
    const SecretItem item { bench.configuration.accountSecretService + QStringLiteral(".bare"),
        QStringLiteral("bare") };

    std::vector<double> signIns;
    std::vector<double> plain;
    double longestStallMs = 0;
    bench::StallMonitor monitor;
    for (auto _ : state) {
        bench::run(finished(model->signOut()));
        bench::run(finished(model->sendSignInLink(QString::fromStdString(kEmail))));
        const QUrl link(
            QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(bench.auth.linkCode(kEmail)));
        monitor.start();
        signIns.push_back(bench::secondsOf([&] {
            model->handleCallbackURL(link);
            waitUntil(*model, [&] { return signedIn(*model) || model->state().kind() == AccountState::Kind::failed; });
        }));
        if (!signedIn(*model)) {
            state.SkipWithError("the sign-in failed");
            return;
        }
        user.setRawHeader("Authorization", "Bearer " + model->session()->verifiedSession()->accessToken.toUtf8());
        bench::run(finished(model->refreshAccount(false, false, false)));
        bench::run(finished(model->setCleanupConsent(true, false)));
        bench::run(finished(model->setCleanupConsent(false, false)));
        longestStallMs = std::max(longestStallMs, monitor.stop());
        plain.push_back(bench::secondsOf([&] {
            if (!bench::run(stored(bench.keyring, item)) || bench::bareRead(token, R"({"refresh_token":"x"})") == 0
                || bench::bareGet(user) == 0)
                state.SkipWithError("the bare exchanges or write failed");
        }));
    }
    state.counters["signInMs"] = bench::median(signIns) * 1000;
    state.counters["bareMs"] = bench::median(plain) * 1000;
    state.counters["timesBare"] = bench::median(signIns) / bench::median(plain);
    state.counters["longestStallMs"] = longestStallMs;
}
BENCHMARK(BM_AccountSignIn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
