/*
 * Lends the desktop benchmarks one shared recorder with its typing target, and the steps they
 * repeat around a dictation. A benchmark asks for the desktop first; the first request that passes
 * the environment checks builds it and later ones get the same object. It can then fill the
 * history, start a dictation and read the receipt of the finished one. Steps that are given the
 * benchmark state mark it as skipped on failure and return null, false or nothing, so the caller
 * has to stop there.
 */
#include "DesktopDictation.h"

#include "SampleDictations.h"
#include "SpinEventsUntil.h"
#include "dictation/DeliveryReceipt.h"
#include "platform/linux/SphinxModel.h"
#include "support/EventLoop.h"

#include <QApplication>

#include <memory>

namespace cantomelle::bench {

namespace {
std::unique_ptr<DictationDesktop> g_desktop;
}

DictationDesktop* dictationDesktop(benchmark::State& state, std::weak_ptr<CloudEditingProvider> cloud)
{
    if (qEnvironmentVariableIsSet("CANTOMELLE_X11_UNAVAILABLE") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run through scripts/x11-session");
        return nullptr;
    }
    if (!SphinxModel::installed().isInstalled()) {
        state.SkipWithError("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        return nullptr;
    }
    // `cloud` counts only in the call that builds the desktop; later calls get the existing one,
    // whatever they pass.
    if (!g_desktop)
        g_desktop = std::make_unique<DictationDesktop>(std::move(cloud));
    if (g_desktop->recorder.unavailableReason() || !g_desktop->started) {
        state.SkipWithError("the desktop layers or the test window did not start");
        return nullptr;
    }
    return g_desktop.get();
}

void fillHistory(test::DesktopRecorder& desktop, int count)
{
    // Only the count is compared, so a history that already has this size stays as it is and
    // nothing is written.
    if (int(desktop.store->data().history.size()) == count)
        return;
    LibraryData data = desktop.store->data();
    data.history = sampleDictations(count, 1, 790'000'000.0, SampleSyncOrigins::onHalf);
    test::waitFor(desktop.store->commit(std::move(data)));
    test::waitFor(desktop.store->writesFinished());
}

bool startDictation(DictationDesktop& desktop, benchmark::State& state)
{
    return startDictation(*desktop.recorder.recorder, state);
}

bool startDictation(Recorder& recorder, benchmark::State& state)
{
    recorder.toggle();
    // The wait also ends once the recorder is neither recording nor busy, so a start that failed
    // need not use up the whole timeout; the second test then tells the two endings apart.
    if (!spinEventsUntil([&] { return recorder.recording() || !recorder.busy(); }, 10000) || !recorder.recording()) {
        state.SkipWithError("the dictation did not start");
        return false;
    }
    return true;
}

std::optional<Json> confirmedReceipt(DictationDesktop& desktop, bool delivered, benchmark::State& state)
{
    auto receipt = desktop.recorder.defaults.dictionary(DeliveryReceipt::lastReceiptKey).value;
    if (!delivered || desktop.recorder.recorder->deliveryOutcome() != InsertionOutcome::confirmed || !receipt) {
        state.SkipWithError("the dictation was not inserted");
        return std::nullopt;
    }
    return receipt;
}

double receiptPhase(const Json& receipt, const char* name)
{
    const Json& phases = receipt["phaseMilliseconds"];
    return phases.contains(name) ? phases[name].get<double>() : -1;
}

int runDesktopBenchmarks(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_desktop.reset();
    return 0;
}

} // namespace cantomelle::bench
