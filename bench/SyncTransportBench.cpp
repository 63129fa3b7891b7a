// One pull answering an empty page over loopback HTTPS through the sync transport (token
// check, body, exchange with its head check, decoding and the reply's checks) against one bare
// HttpExchange POST of the same bytes to the same server, each call on a connection of its own
// as the program makes them. As a ratio of median latencies.
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "Timing.h"
#include "runtime/ReferenceDate.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/TokenMint.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/http/SyncHTTPTransport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QUuid kAccount("{5c2e7a1d-9b3f-4d6e-8a2c-1f0e9d8c7b6a}");
const QUuid kSession("{7d3f8b2e-0c4a-4e7f-9b3d-2a1f0e9d8c7b}");
const QString kKey = QStringLiteral("sb_publishable_bench_sync_key");
// Scope and starting revision match the startPull call of the transport case, so both ask the
// server for the same thing.
const QByteArray kPullBody = R"({"scope":"library","after_revision":0,"page_size":100})";

// The order of members matters: the server is built on the backend, so it must come after it, and
// is then destroyed before it.
struct Loopback {
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    SyncLoopbackServer server { backend, kAccount, kKey };
    SyncHTTPSession session;

    Loopback()
    {
        if (!backend.missing().empty())
            throw std::runtime_error(backend.missing());
        // One expiry serves both sides: the session keeps it in reference-date seconds, the token
        // in seconds from 1970. It is rounded down to a whole second, and the benchmarks must
        // finish within the hour it leaves.
        const double expiresAt = std::floor(cantomelle::clock().date()) + 3600;
        const QString token = mintAccessToken(MintedClaims { kAccount, kSession,
            backend.url(QStringLiteral("/auth/v1")).toString(), QStringLiteral("authenticated"),
            expiresAt + ReferenceDate::secondsFrom1970 });
        session = { backend.url(QString()), kKey, token, { kAccount, kSession, expiresAt } };
    }
};

// Built on the first call, which comes from a benchmark's body ahead of its timed loop, and then
// shared by both cases. If the constructor throws, nothing is kept and the next call tries again.
Loopback& loopback()
{
    static Loopback shared;
    return shared;
}

// Both cases get their exchange here, with the loopback's certificate as its trust, so neither has
// a different connection setup.
HttpExchange exchange()
{
    return HttpExchange(HttpTrust { { loopback().backend.certificate() } });
}

// Written by the bare case and read by the transport case, so the bare one must be registered
// first. The library may call a benchmark several times while it settles the iteration count; the
// last call's median stays.
double g_bareMedian = 0;

void BM_BareExchangePost(benchmark::State& state)
{
    HttpRequest request;
    request.method = "POST";
    request.url = loopback().backend.url(QStringLiteral("/rest/v1/rpc/cantomelle_sync_pull"));
    request.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" },
        { "apikey", kKey.toUtf8() }, { "Authorization", "Bearer " + loopback().session.accessToken.toUtf8() } };
    request.body = kPullBody;
    request.replyLimit = 2'162'688;
    const HttpExchange http = exchange();
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.push_back(bench::secondsOf([&] {
            const HttpResult result = bench::run(http.send(request));
            if (!result.ok() || result->status != 200)
                state.SkipWithError("the bare post failed");
        }));
    }
    g_bareMedian = bench::median(seconds);
    state.counters["medianMs"] = g_bareMedian * 1000;
}
// A round trip is largely waiting, which CPU time would miss, so the wall clock decides when the
// two seconds are full.
BENCHMARK(BM_BareExchangePost)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_SyncTransportEmptyPull(benchmark::State& state)
{
    // The transport is made once, outside the timing; each sample covers starting a pull and
    // waiting for its decoded page.
    const SyncTransport transport = SyncHTTPTransport::makeTransport(loopback().session, cantomelle::clock(), exchange());
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.push_back(bench::secondsOf([&] {
            const SyncRequest<SyncServerPage> request = transport.startPull(SyncScope::library, 0, syncPullPageSize);
            const SyncServerPage page = bench::run(awaitResult(request, CancelToken()));
            if (!page.changes.empty())
                state.SkipWithError("the page was not empty");
        }));
    }
    const double median = bench::median(seconds);
    state.counters["medianMs"] = median * 1000;
    // Without a bare median, as when a filter leaves that case out, there is no ratio to give.
    // With 2 ms bare and 3 ms here it is 1.5.
    if (g_bareMedian > 0)
        state.counters["timesBare"] = median / g_bareMedian;
}
BENCHMARK(BM_SyncTransportEmptyPull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
