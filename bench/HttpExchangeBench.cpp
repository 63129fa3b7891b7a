// What the one HTTP exchange costs over loopback HTTPS, each call on a connection of its own
// as the program makes them: a POST with a 1 KB JSON reply through HttpExchange against
// cpp-httplib's own client on the same server, and a 24,576-byte reply held to its limit
// against the same read through a bare network manager without the limit's checks. Both as
// ratios of median latencies; the target is at most 1.5×.
#include "BareRead.h"
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "net/HttpExchange.h"
#include "support/net/LoopbackBackend.h"

#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <httplib.h>
#include <openssl/pem.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Times four POST loops against one shared loopback server and publishes each loop's median as a
// counter. The cases work in pairs: the baseline case leaves its median in a global, and the case
// measured against it divides by that global. Google Benchmark runs cases in the order they are
// registered, so each baseline has to stay registered ahead of its partner. If a filter leaves the
// baseline out, the global is still 0 and the ratio counter is omitted.
constexpr qint64 kLimit = 24'576;
const std::string kJsonPath = "/functions/v1/bench-json";
const std::string kBoundedPath = "/functions/v1/bench-bounded";

// The server and its routes are function-local statics, set up by the first call and shared by the
// cases after it. Each case calls this before its loop, so the setup stays out of the timed
// samples.
LoopbackBackend& backend()
{
    static LoopbackBackend server(LoopbackBackend::Scheme::https);
    static const bool routed = [] {
        LoopbackReply json;
        // The wrapper {"text":""} takes 11 bytes, so 1,013 letters bring the body to exactly
        // 1,024.
        json.body = "{\"text\":\"" + std::string(1024 - 11, 'a') + "\"}";
        server.route("POST", kJsonPath, json);
        LoopbackReply bounded;
        // Exactly as long as the limit, so the read goes right up to the boundary and must still
        // succeed.
        bounded.body = std::string(kLimit, 'b');
        server.route("POST", kBoundedPath, bounded);
        return true;
    }();
    (void)routed;
    if (!server.missing().empty())
        throw std::runtime_error(server.missing());
    return server;
}

HttpRequest request(const std::string& path)
{
    HttpRequest r;
    r.method = "POST";
    r.url = backend().url(QString::fromStdString(path));
    // Identity encoding keeps the reply uncompressed, so the body's size can be compared with
    // kLimit.
    r.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" },
        { "Accept-Encoding", "identity" } };
    r.body = R"({"text":"hello"})";
    r.replyLimit = kLimit;
    return r;
}

class Medians {
public:
    void add(std::chrono::steady_clock::duration d) { m_samples.push_back(std::chrono::duration<double>(d).count()); }
    double median()
    {
        if (m_samples.empty())
            return 0;
        // Partial ordering is enough here, though it reshuffles the samples. With an even count
        // this takes the upper middle one: for 1, 2, 3, 4 it is index 2, the value 3.
        std::nth_element(m_samples.begin(), m_samples.begin() + m_samples.size() / 2, m_samples.end());
        return m_samples[m_samples.size() / 2];
    }

private:
    std::vector<double> m_samples;
};

// The backend's certificate as the only authority.
X509_STORE* storeOf(const QByteArray& pem)
{
    // The BIO reads the caller's bytes in place without copying them, so `pem` must outlive it.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    X509_STORE* store = X509_STORE_new();
    // The store takes its own reference, so the free below drops just the local one.
    X509_STORE_add_cert(store, certificate);
    X509_free(certificate);
    return store;
}

double g_httplibMedian = 0;
double g_bareMedian = 0;

void BM_HttplibClientJson(benchmark::State& state)
{
    const QByteArray pem = backend().certificate().toPem();
    // One client, whose TLS context is made once; each call still opens its own connection.
    httplib::SSLClient client("127.0.0.1", backend().url(QString()).port());
    client.set_ca_cert_store(storeOf(pem)); // the client's context takes it over
    client.enable_server_certificate_verification(true);
    // Without a kept connection each Post pays for a new TLS handshake, as the exchange's calls
    // do.
    client.set_keep_alive(false);
    client.set_tcp_nodelay(true);
    Medians medians;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const httplib::Result result = client.Post(kJsonPath.c_str(), R"({"text":"hello"})", "application/json");
        if (!result || result->status != 200)
            state.SkipWithError("the httplib client failed");
        benchmark::DoNotOptimize(result->body.size());
        medians.add(std::chrono::steady_clock::now() - start);
    }
    // The library may call this function several times while it settles the iteration count.
    // Samples are local to a call, so the last call's median is the one that stays.
    g_httplibMedian = medians.median();
    state.counters["medianMs"] = g_httplibMedian * 1000;
}
// Wall time, because waiting on the socket uses almost no CPU time.
BENCHMARK(BM_HttplibClientJson)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_HttpExchangeJson(benchmark::State& state)
{
    const HttpExchange exchange(HttpTrust { { backend().certificate() } });
    Medians medians;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Building the request falls inside the timed span too.
        const HttpResult result = bench::run(exchange.send(request(kJsonPath)));
        if (!result.ok() || result->status != 200)
            state.SkipWithError("the exchange failed");
        medians.add(std::chrono::steady_clock::now() - start);
    }
    state.counters["medianMs"] = medians.median() * 1000;
    if (g_httplibMedian > 0)
        state.counters["timesHttplib"] = medians.median() / g_httplibMedian;
}
BENCHMARK(BM_HttpExchangeJson)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_BareRead(benchmark::State& state)
{
    QNetworkRequest r(backend().url(QString::fromStdString(kBoundedPath)));
    r.setRawHeader("Content-Type", "application/json");
    r.setRawHeader("Accept-Encoding", "identity");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates({ backend().certificate() });
    r.setSslConfiguration(tls);
    Medians medians;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A reply of any other length counts as a failure, so a truncated read can't pass for a
        // fast one.
        if (bench::bareRead(r, R"({"text":"hello"})") != kLimit)
            state.SkipWithError("the bare read failed");
        medians.add(std::chrono::steady_clock::now() - start);
    }
    g_bareMedian = medians.median();
    state.counters["medianMs"] = g_bareMedian * 1000;
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_BoundedRead(benchmark::State& state)
{
    const HttpExchange exchange(HttpTrust { { backend().certificate() } });
    Medians medians;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const HttpResult result = bench::run(exchange.send(request(kBoundedPath)));
        if (!result.ok() || result->body.size() != kLimit)
            state.SkipWithError("the bounded read failed");
        medians.add(std::chrono::steady_clock::now() - start);
    }
    state.counters["medianMs"] = medians.median() * 1000;
    if (g_bareMedian > 0)
        state.counters["timesBare"] = medians.median() / g_bareMedian;
}
BENCHMARK(BM_BoundedRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
