// What one published change of the sync model costs the Sync page while it lists 64 changed
// items and the writing-style section: the page's re-read of the model and the layout pass that
// follows, on a page shown at 800 × 1400 (offscreen). The change alternates the waiting count
// between two values, so that the status block re-wraps a line and the rows are read again.
// "ratio_to_frame" is the median of 1,000 changes against a 16 ms frame; the goal is at most 1.
// The second case replaces the 64 items, so that every row is built and laid out anew.
#include "sync/client/SyncClient.h"
#include "sync/client/SyncConfiguration.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncView.h"
#include "runtime/ReferenceDate.h"
#include "support/net/TokenMint.h"

#include "WidgetBenchMain.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace cantomelle;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 0.016;

QUuid numbered(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 16, QLatin1Char('0')));
}

SyncMutation putOf(const QUuid& accountID, const QUuid& recordID)
{
    SyncMutation mutation;
    mutation.id = QUuid::createUuid();
    mutation.accountID = accountID;
    mutation.recordID = recordID;
    mutation.action = SyncMutation::Put { SyncValue(SyncValue::Vocabulary { QStringLiteral("a"), QStringLiteral("b") }) };
    return mutation;
}

// 64 changed items from `first` on, three competing writing styles, and `pending` changes waiting.
SyncDeviceState stateOf(const QUuid& accountID, int pending, int first = 0)
{
    SyncDeviceState state = SyncDeviceState::init(accountID);
    state.enabledScopes = { SyncScope::library, SyncScope::history, SyncScope::preferences };
    for (int n = first; n < first + 64; ++n)
        state.replica.conflicts.emplace(numbered(n), putOf(accountID, numbered(n)));
    for (int n = 100; n < 103; ++n) {
        SyncRecord record;
        record.id = numbered(n);
        record.kind = SyncValue::Kind::writingPreferences;
        record.revision = 1;
        record.state = SyncRecord::Active { SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email }) };
        state.replica.records.emplace(record.id, record);
        state.replica.conflicts.emplace(record.id, putOf(accountID, record.id));
    }
    for (int n = 200; n < 200 + pending; ++n)
        state.replica.pending.emplace(numbered(n), putOf(accountID, numbered(n)));
    return state;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Alternates the model between `one` and `other`, each change laid out at once.
void measure(benchmark::State& state, int otherPending, int otherFirst)
{
    QTemporaryDir folder;
    const QUuid accountID = QUuid::createUuid();
    const SyncConfiguration configuration = SyncConfiguration::standard(QStringLiteral("sb_publishable_bench"),
        QStringLiteral("cantomelle.bench"), QUrl(QStringLiteral("https://127.0.0.1:9")),
        WritingPreferenceLocation { folder.path(), QStringLiteral("cantomelle.bench") });
    // Never sent: the page reads only what the model publishes.
    const QUuid sessionID = QUuid::createUuid();
    const double expiry = 4e9;
    const QString token = test::mintAccessToken(test::MintedClaims { accountID, sessionID,
        QStringLiteral("https://127.0.0.1:9/auth/v1"), QStringLiteral("authenticated"),
        expiry + ReferenceDate::secondsFrom1970 });
    const std::shared_ptr<SyncClient> client
        = SyncClient::make(configuration, CloudEditingSession { accountID, sessionID, token, expiry });
    SyncModel model;
    model.useClient(client);
    const SyncDeviceState one = stateOf(accountID, 1);
    const SyncDeviceState many = stateOf(accountID, otherPending, otherFirst);
    model.publishState(one, *client);
    SyncView page(model, false);
    page.resize(800, 1400);
    page.show();
    QCoreApplication::processEvents();
    std::vector<double> changes;
    for (auto _ : state) {
        changes.clear();
        for (int index = 0; index < 1000; ++index) {
            const Clock::time_point start = Clock::now();
            model.publishState(index % 2 ? one : many, *client);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            changes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        double total = 0;
        for (const double change : changes)
            total += change;
        state.SetIterationTime(total);
    }
    const double perChange = median(changes);
    state.counters["milliseconds"] = perChange * 1000;
    state.counters["ratio_to_frame"] = perChange / kFrameSeconds;
}

// The waiting count changes; the rows stay.
void BM_SyncPageAfterAChange(benchmark::State& state)
{
    measure(state, 12, 0);
}

// Another 64 changed items replace the rows shown.
void BM_SyncPageAfterTheItemsChange(benchmark::State& state)
{
    measure(state, 1, 1000);
}

BENCHMARK(BM_SyncPageAfterAChange)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncPageAfterTheItemsChange)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runWidgetBenchmarks(argc, argv);
}
