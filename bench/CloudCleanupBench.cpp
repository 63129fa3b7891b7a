// One cloud cleanup through the provider against a loopback HTTPS backend that answers at
// once (request checks, body, exchange, reply checks and decoding), as a ratio to a bare
// network manager's POST of the same bytes to the same server; each iteration runs both, so
// both see the same machine. The target is at most 1.3×.
#include "BareRead.h"
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "Timing.h"
#include "livecleanup/cloud/CloudEditingError.h"
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "runtime/Clock.h"
#include "runtime/JsonCoding.h"
#include "support/net/LoopbackBackend.h"

#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Fixed, because the canned reply is built once and has to carry the ID of the request it answers.
const QUuid kRequestID = QUuid::fromString(QStringLiteral("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
const QString kToken = QStringLiteral("bench.cloud-token_2e7d5a91");

ContextualEditingRequest benchRequest()
{
    ContextualEditingRequest r;
    r.id = kRequestID;
    // Each of the 60 placeholders becomes a 40-character phrase, so the text has 2,400 characters,
    // or 540 words.
    r.original = QString(60, u'x').replace(u'x', QStringLiteral("so um i think we should meet on tuesday "));
    r.surface = WritingSurface::email;
    r.tone = WritingTone::professional;
    r.locale = QStringLiteral("en-US");
    for (int i = 0; i < 40; ++i)
        r.dictionary.entries.push_back({ QStringLiteral("word %1").arg(i), QStringLiteral("Word%1").arg(i) });
    return r;
}

// The server starts and gets its route on the first call; later calls return the same one. The
// caller makes that first call before its loop, so the start is not timed. A server that lacks
// something it needs ends in an exception, not in a measurement.
LoopbackBackend& backend()
{
    static LoopbackBackend server(LoopbackBackend::Scheme::https);
    static const bool routed = [] {
        LoopbackReply reply;
        reply.body = R"({"version":1,"requestID":")" + uuidString(kRequestID).toStdString() + R"(","text":")"
            + std::string(2000, 'a') + R"("})";
        server.route("POST", "/functions/v1/cleanup-dictation", reply);
        return true;
    }();
    (void)routed;
    if (!server.missing().empty())
        throw std::runtime_error(server.missing());
    return server;
}

// Provider and request are taken by value, so the coroutine keeps both alive while it is
// suspended. A failed edit comes back as an empty optional, which the benchmark turns into a skip.
QCoro::Task<std::optional<QString>> editedText(std::shared_ptr<CloudEditingProvider> provider, ContextualEditingRequest request)
{
    try {
        QCoro::Task<ContextualEditingResponse> editing = provider->edit(std::move(request), {});
        const ContextualEditingResponse response = co_await editing;
        co_return response.text;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

void BM_CloudCleanup(benchmark::State& state)
{
    // The loopback server's certificate is passed as an extra authority, so the TLS handshake can
    // succeed without changing the system's list.
    const HttpTrust trust { { backend().certificate() } };
    const std::optional<QUrl> base = backend().url(QString());
    const auto provider = std::make_shared<CloudEditingProvider>(
        CloudTransport::bounded(HttpExchange(trust), CloudExchangeSettings::cleanup(base)),
        CloudTransport::bounded(HttpExchange(trust), CloudExchangeSettings::gate(base)), NotesAIOffMemory {});
    const QUuid account = QUuid::createUuid();
    const QUuid signIn = QUuid::createUuid();
    // The session runs for a day (86,400 seconds) from now, far longer than the benchmark. The
    // consent below names the same account and sign-in.
    provider->setSession(CloudEditingSession { account, signIn, kToken, cantomelle::clock().date() + 86'400, std::nullopt });
    provider->setConsent(account, signIn, true);

    const ContextualEditingRequest request = benchRequest();
    // Built to match the provider's call in endpoint, headers, trusted certificate and body, so
    // the ratio shows the provider's own work.
    QNetworkRequest bare(CloudExchangeSettings::cleanup(base).endpoint);
    bare.setRawHeader("Content-Type", "application/json");
    bare.setRawHeader("Accept", "application/json");
    bare.setRawHeader("Authorization", "Bearer " + kToken.toUtf8());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(trust.extraAuthorities);
    bare.setSslConfiguration(tls);
    // Encoded once, outside the timing. The provider's side starts from the request itself, so its
    // encoding counts towards the cloud figure.
    const QByteArray body = CloudEditingPayload::encode(request);

    // Single samples are kept for a median, so one slow call does not shift the ratio as it would
    // a mean.
    std::vector<double> cloud;
    std::vector<double> plain;
    for (auto _ : state) {
        cloud.push_back(bench::secondsOf([&] {
            if (!bench::run(editedText(provider, request)))
                state.SkipWithError("the cloud cleanup failed");
        }));
        // A manager per call, as the exchange makes one per call.
        plain.push_back(bench::secondsOf([&] {
            // A post that never got through leaves an empty body, so a size of 0 is taken as a
            // failure.
            if (bench::bareRead(bare, body) == 0)
                state.SkipWithError("the bare post failed");
        }));
    }
    state.counters["cloudMs"] = bench::median(cloud) * 1000;
    state.counters["bareMs"] = bench::median(plain) * 1000;
    // For example, medians of 13 ms and 10 ms give 1.3.
    state.counters["timesBare"] = bench::median(cloud) / bench::median(plain);
}
// The library's own time covers both calls of an iteration, so read the counters instead. The
// three-second minimum gathers more pairs for the medians.
BENCHMARK(BM_CloudCleanup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
