// Moving between two pages of 48 rows on "Your synced items", each row a synced snippet whose
// value is a 1,048,000-byte text, and laying the sheet out again, against a 16 ms frame; goal
// at most 1. A row lays out only a bounded prefix of its value, so the value's size costs
// nothing per move.
#include "WidgetBenchMain.h"
#include "Timing.h"
#include "runtime/Clock.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncPrivacyView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <memory>

using namespace cantomelle;

namespace {

constexpr double kFrameSeconds = 0.016;
constexpr int kRecords = 96;

void BM_PagingRowsOfHugeSnippets(benchmark::State& bench)
{
    QTemporaryDir temp;
    const QUuid account = QUuid::createUuid();
    // Publishing needs no transports: nothing is sent.
    const SyncConfiguration configuration { QUrl::fromLocalFile(temp.path() + QStringLiteral("/personal-sync-v1")),
        QUrl(QStringLiteral("https://backend.example")), [](const CloudEditingSession&) { return SyncTransports {}; } };
    const CloudEditingSession session { account, QUuid::createUuid(), QStringLiteral("unused"),
        cantomelle::clock().date() + 3600, std::nullopt };
    const std::shared_ptr<SyncClient> client = SyncClient::make(configuration, session);
    SyncModel model;
    model.useClient(client);
    SyncDeviceState state = SyncDeviceState::init(account);
    state.enabledScopes = { SyncScope::library };
    const QString huge = QStringLiteral("Meeting notes, line after line. ").repeated(1'048'000 / 32);
    for (int i = 0; i < kRecords; ++i) {
        const QUuid id = QUuid::createUuid();
        const SyncValue value(SyncValue::Snippet { QStringLiteral("notes%1").arg(i), huge });
        state.replica.records.emplace(id, SyncRecord { id, value.kind(), 1, SyncRecord::Active { value } });
    }
    model.publishState(state, *client);

    SyncPrivacyView sheet(model, nullptr);
    sheet.setAttribute(Qt::WA_DeleteOnClose, false);
    sheet.resize(660, 720);
    sheet.show();
    QApplication::processEvents();
    int page = 0;
    std::vector<double> moves;
    for (auto _ : bench) {
        page = 1 - page;
        moves.push_back(bench::secondsOf([&] {
            sheet.setPage(page);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            sheet.grab();
        }));
    }
    if (sheet.itemCount() != kRecords)
        bench.SkipWithError("the sheet lists another number of records");
    const double move = bench::median(moves);
    bench.counters["move_ms"] = move * 1000;
    bench.counters["ratio_to_frame"] = move / kFrameSeconds;
}

BENCHMARK(BM_PagingRowsOfHugeSnippets)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runWidgetBenchmarks(argc, argv);
}
