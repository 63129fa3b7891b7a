// What one second of the guide's places page costs the main thread: the example redrawn 30
// times at its frames' times (spoken words, result box, level bars) into a raster image of
// its size, and one refresh of the setup's facts that finds nothing changed. The figure that
// matters is "second_share": that work as a share of the second it stands for.
#include "runtime/UserDefaults.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "setup/views/GuidedPlacesDemo.h"
#include "support/FakePermissionChecks.h"

#include "WidgetBenchMain.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace cantomelle;

namespace {

// The frames' times, set by the benchmark; nothing waits on it.
class FrameClock final : public Clock {
public:
    Seconds now() const override { return m_now; }
    double date() const override { return m_now.count(); }
    WakeId scheduleWake(Seconds, std::function<void()>) override { return 0; }
    void cancelWake(WakeId) override { }
    void advance(Seconds step) { m_now += step; }

private:
    Seconds m_now { 0 };
};

void BM_PlacesDemoSecond(benchmark::State& state)
{
    FrameClock clock;
    Clock* previous = Clock::install(&clock);
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    test::FakePermissionChecks checks;
    Permissions permissions(checks);
    SetupModel model(defaults);
    const SetupFactSources sources;
    model.refreshFacts(permissions, sources);

    GuidedPlacesDemo demo({ SetupPlace::messages, SetupPlace::email, SetupPlace::notes }, 6, false,
        GuidedSetupTheme::dark());
    demo.resize(demo.sizeHint());
    demo.show();
    QImage image(demo.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int frame = 0; frame < int(PlacesDemo::framesPerSecond); ++frame) {
            clock.advance(Seconds(1.0 / PlacesDemo::framesPerSecond));
            demo.render(&image);
            benchmark::DoNotOptimize(image.constBits());
        }
        model.refreshFacts(permissions, sources);
    }
    state.counters["second_share"]
        = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Clock::install(previous);
}
BENCHMARK(BM_PlacesDemoSecond)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
