// What the setup costs the main thread while its guide is open: one refresh of its facts
// that finds nothing changed, through the real Linux checks (the sound server's input list,
// the speech model on disk, the cached accessibility switch, the stored flags). The guide
// refreshes once a second, so the figure that matters is "period_share": one refresh as a
// share of that second. Run it in a session with a sound server and a session bus to
// measure what a user's desktop costs.
#include "platform/linux/LinuxPermissionChecks.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseLoop.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

constexpr double kRefreshPeriod = 1.0;

void BM_UnchangedSetupRefresh(benchmark::State& state)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    PulseAudioHardware hardware(
        PulseLoop::start(QStringLiteral("Cantomelle bench"), PulseLoop::Follow::inputs, "microphone", lcRecognition()));
    LinuxPermissionChecks checks(defaults, hardware, SphinxModel::installed(), std::nullopt);
    Permissions permissions(checks);
    SetupModel model(defaults);
    SetupFactSources sources;
    sources.confirmedInsertion = 0;
    model.refreshFacts(permissions, sources);
    int published = 0;
    QObject::connect(&model, &SetupModel::changed, [&published] { ++published; });
    for (auto _ : state)
        model.refreshFacts(permissions, sources);
    state.counters["period_share"] = benchmark::Counter(
        kRefreshPeriod, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["published"] = published;
}
BENCHMARK(BM_UnchangedSetupRefresh)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
