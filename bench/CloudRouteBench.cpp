// From Stop to the text in the test window on the cloud route, with a loopback backend that
// answers the editor and the gate at once and the gate's question about the dictation already
// answered, as a ratio to the device route of the same recorder in the same run: each
// iteration dictates the same recording both ways, so both see the same machine. The aim is
// at most 1.2 plus the exchange's own time (`exchangeMs`, from the delivery receipt).
// Run inside a headless session:
//   scripts/x11-session build-bench/bench/bench_cloud_route
#include "DesktopDictation.h"
#include "SpinEventsUntil.h"
#include "SpokenDictation.h"
#include "support/EventLoop.h"
#include "net/HttpExchange.h"
#include "runtime/Clock.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/LoopbackReplies.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace cantomelle {
namespace {

constexpr double kSeconds = 8;
constexpr double kPlaySpeed = 3;
constexpr int kDictations = 10;

using bench::DictationDesktop;
using bench::receiptPhase;
using bench::spinEventsUntil;

struct CloudBackend {
    test::LoopbackBackend server;
    std::shared_ptr<CloudEditingProvider> provider;
};

CloudBackend& cloudBackend()
{
    static CloudBackend backend;
    return backend;
}

std::shared_ptr<CloudEditingProvider> answeringProvider(CloudBackend& backend)
{
    if (backend.provider)
        return backend.provider;
    const HttpExchange exchange(HttpTrust { { backend.server.certificate() } });
    const std::optional<QUrl> base = backend.server.url(QString());
    backend.provider = std::make_shared<CloudEditingProvider>(
        CloudTransport::bounded(exchange, CloudExchangeSettings::cleanup(base)),
        CloudTransport::bounded(exchange, CloudExchangeSettings::gate(base)),
        NotesAIOffMemory {});
    backend.server.route("POST", "/functions/v1/dictation-gate", test::loopbackReply(200, R"({"version":1,"needsCloud":true})"));
    backend.server.route("POST", "/functions/v1/cleanup-dictation",
        test::loopbackReply(200, R"({"version":1,"requestID":"@requestID@","text":"Edited in the cloud."})"));
    return backend.provider;
}

void grant(CloudEditingProvider& provider)
{
    const QUuid account = QUuid::createUuid();
    const QUuid signIn = QUuid::createUuid();
    provider.setSession(CloudEditingSession { account, signIn, QStringLiteral("loopback.cloud-token_7a41"),
        clock().date() + 3600, std::nullopt });
    provider.setConsent(account, signIn, true);
}

// One dictation of the recording from Stop to its text in the window, in seconds; nothing,
// with the state skipped, when it was not typed. With the cloud route, Stop waits for no
// question of the gate.
std::optional<double> stopToText(DictationDesktop& made, const std::vector<std::shared_ptr<AudioBuffer>>& buffers,
    bool cloud, benchmark::State& state, std::optional<Json>& receipt)
{
    test::DesktopRecorder& desktop = made.recorder;
    Recorder& recorder = *desktop.recorder;
    made.window.command("set Heard: ", "set");
    if (!bench::startDictation(made, state))
        return std::nullopt;
    bench::playSpoken(desktop.microphone(), buffers, kPlaySpeed);
    if (cloud) {
        spinEventsUntil([&] {
            const std::shared_ptr<CloudGate>& gate = desktop.liveCleanup->live().cloudGate();
            return !gate || !gate->isPending(CloudGate::keyOf(recorder.lastText()));
        }, 10000);
    }
    QElapsedTimer timer;
    timer.start();
    recorder.toggle();
    const bool delivered = spinEventsUntil([&] { return !recorder.busy(); }, 30000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    receipt = bench::confirmedReceipt(made, delivered, state);
    test::waitFor(desktop.store->writesFinished());
    if (!receipt)
        return std::nullopt;
    return seconds;
}

void BM_CloudRouteStopToText(benchmark::State& state)
{
    CloudBackend& backend = cloudBackend();
    if (!backend.server.missing().empty()) {
        state.SkipWithError(backend.server.missing().c_str());
        return;
    }
    const std::shared_ptr<CloudEditingProvider> provider = answeringProvider(backend);
    DictationDesktop* made = bench::dictationDesktop(state, provider);
    if (!made)
        return;
    const auto buffers = bench::spokenDictation(kSeconds);
    for (auto _ : state) {
        std::optional<Json> receipt;
        provider->clearGrant();
        const std::optional<double> device = stopToText(*made, buffers, false, state, receipt);
        if (!device)
            return;
        grant(*provider);
        const std::optional<double> cloud = stopToText(*made, buffers, true, state, receipt);
        if (!cloud)
            return;
        const QString kept = made->recorder.store->data().history.front().cleanupState.value_or(QString());
        if (kept != QLatin1String("contextual:cloud:edited")) {
            state.SkipWithError(("the dictation did not take the cloud route: " + kept.toStdString()).c_str());
            return;
        }
        state.SetIterationTime(*cloud);
        state.counters["deviceMs"] = *device * 1000;
        state.counters["cloudMs"] = *cloud * 1000;
        state.counters["ratio"] = *cloud / *device;
        state.counters["exchangeMs"] = receiptPhase(*receipt, "editing");
    }
}

BENCHMARK(BM_CloudRouteStopToText)
    ->Iterations(1)
    ->Repetitions(kDictations)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cantomelle

int main(int argc, char** argv)
{
    return cantomelle::bench::runDesktopBenchmarks(argc, argv);
}
