// The history backfill of 10,000 eligible recent dictations in a library of 100,000, run by the
// sync model through a real client's state file, each include committing the whole library
// file as the store does; against staging the same dictations in one device-state update with
// one library write, measured in the same run. Reported: wall times and their ratio, bytes
// written to the library file by each, and the longest the GUI thread's loop was kept from
// turning during the backfill (5 ms timer). The backfill asks the server nothing, so the
// client runs without transports.
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "StallMonitor.h"
#include "Timing.h"
#include "runtime/AtomicFile.h"
#include "store/LibraryData.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncModel.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistorySelectionInclude.h"

#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace cantomelle;

namespace {

constexpr int kLibrary = 100'000;
// The newest 10,000 carry no origin stamp, which is what makes them eligible; the other 90,000 are
// already stamped and are passed over.
constexpr int kEligible = 10'000;

// Made once per run and shared by the stamps in the library and the client's session, so both
// speak of the same account.
const QUuid kAccount = QUuid::createUuid();

// The library file and what was written to it.
struct Library {
    LibraryData data;
    QString path;
    qint64 bytesWritten = 0;

    // Encodes and writes the whole library, however few dictations changed, so three commits of a
    // 50 MB library count as 150 MB. Bytes are added only after the write succeeded; a failed one
    // throws out of the update that called it.
    void commit()
    {
        const QByteArray bytes = *data.encode(PrivateStorage::on);
        if (!writeFileAtomically(path, bytes))
            throw std::runtime_error("library write failed");
        bytesWritten += bytes.size();
    }
};

// Builds the library in memory only; nothing reaches the file until the first commit. Ids are
// random, so two libraries made here hold the same texts under different ids.
Library library(const QString& folder)
{
    Library made;
    made.path = folder + QStringLiteral("/library.json");
    std::vector<CaptureResult> history;
    for (int i = 0; i < kLibrary; ++i) {
        CaptureResult capture;
        capture.id = QUuid::createUuid();
        capture.text = QStringLiteral("Dictated note number %1 about the schedule for the week ahead").arg(i);
        capture.originalText = QStringLiteral("dictated note number %1 about the schedule for the week ahead").arg(i);
        // One minute between neighbours, newest first: index 0 gets 800,000,000, index 1 gets
        // 799,999,940. firstPage relies on this order and does not sort.
        capture.createdAt = 800'000'000 - i * 60.0;
        capture.cleanupState = QStringLiteral("cleaned");
        capture.cleanupMilliseconds = 120;
        capture.recognitionLocale = QStringLiteral("en-US");
        // The older ones were stamped when they were dictated; the newest wait to be offered.
        if (i >= kEligible)
            capture.localSyncOrigin
                = CaptureSyncOrigin { kAccount, QUuid::createUuid(), CaptureSyncOrigin::Source::newDictation };
        history.push_back(capture);
    }
    made.data.history = SharedList<CaptureResult>(std::move(history));
    return made;
}

// The store's first page of unstamped dictations, newest first.
HistorySelectionReview firstPage(const LibraryData& data, const SyncClient& client, const QUuid& consent)
{
    HistorySelectionReview page;
    page.clientID = client.identity();
    page.accountID = client.accountID();
    page.consentID = consent;
    // There is no cursor. Including a page stamps its dictations, so the next call passes over
    // them and finds the following ones; if the stamps were not kept, the same page would come
    // back each time.
    for (const CaptureResult& capture : data.history) {
        if (capture.localSyncOrigin)
            continue;
        // Checked only on meeting one more unstamped dictation after the page is full, so a page
        // that takes exactly the last ones does not claim that more follow.
        if (qint64(page.captures.size()) == HistorySelectionReview::pageSize) {
            page.hasMore = true;
            break;
        }
        page.captures.push_back(capture);
    }
    return page;
}

// Marks the selected dictations as chosen from history under this consent. An id that is not in
// the library is ignored.
void stamp(LibraryData& data, const std::vector<CaptureResult>& selected, const QUuid& consent)
{
    // A set of ids keeps this to one pass over the history instead of a search through the
    // selection for each of the 100,000 entries.
    sync::UuidSet chosen;
    for (const CaptureResult& capture : selected)
        chosen.insert(capture.id);
    // The list is copied out, changed and put back as a new one, so every include also pays for a
    // copy of the full history.
    std::vector<CaptureResult> history(data.history.begin(), data.history.end());
    for (CaptureResult& capture : history) {
        if (chosen.contains(capture.id))
            capture.localSyncOrigin
                = CaptureSyncOrigin { kAccount, consent, CaptureSyncOrigin::Source::selectedHistory };
    }
    data.history = SharedList<CaptureResult>(std::move(history));
}

// The shared pointers are taken by value, so the library and the client stay alive in the
// coroutine while it waits.
QCoro::Task<HistorySelectionReview> reviewPage(std::shared_ptr<Library> shelf, std::shared_ptr<SyncClient> client)
{
    // The consent id comes from the client's saved state, and the page carries it with the client
    // and account ids so that the include can be matched to them.
    auto reading = client->readState();
    const SyncDeviceState state = co_await std::move(reading);
    co_return firstPage(shelf->data, *client, state.consentID);
}

QCoro::Task<void> includePage(std::shared_ptr<Library> shelf, std::shared_ptr<SyncClient> client,
    HistorySelectionReview review, sync::UuidSet ids, CancelToken token)
{
    // The lambda refers to this coroutine's own parameters. They stay valid because the coroutine
    // waits below until the update is done; returning without that wait would leave the references
    // dangling.
    auto including = client->store()->updateOnWorker(client->lease()->fence(), token, [&](SyncDeviceState& state) {
        HistorySync::includeSelection(state, review, client->identity(), client->accountID(), ids,
            [&](const SyncDeviceState& loaded, const std::vector<CaptureResult>& selected) {
                // Stamp first, then write, so that the file holds the new origins. This runs
                // inside the device-state update, which makes one full library write for each page
                // included.
                stamp(shelf->data, selected, loaded.consentID);
                shelf->commit();
            });
        return true;
    });
    co_await std::move(including);
}

// Gives the model's void task a result, delivered only once the backfill has ended.
QCoro::Task<bool> backfill(SyncModel& model)
{
    QCoro::Task<void> running = model.backfillHistory();
    co_await std::move(running);
    co_return true;
}

// Answers that no writing choice is held, without asking the client.
QCoro::Task<std::optional<QUuid>> noHeldChoice()
{
    co_return std::nullopt;
}

SyncBindings bindingsOver(const std::shared_ptr<Library>& shelf)
{
    // Each history binding holds its own reference to the library, which therefore lives as long
    // as the bindings do. The count and cancel token passed to the review are not used; the
    // include hands its token on to the update.
    return SyncBindings {
        .reviewHistory = [shelf](std::shared_ptr<SyncClient> client, qint64,
                             CancelToken) { return reviewPage(shelf, std::move(client)); },
        .includeHistory =
            [shelf](std::shared_ptr<SyncClient> client, HistorySelectionReview review, sync::UuidSet ids,
                CancelToken token) {
                return includePage(shelf, std::move(client), std::move(review), std::move(ids), token);
            },
        .heldWritingChoice = [](std::shared_ptr<SyncClient>, CancelToken) { return noHeldChoice(); },
    };
}

// Creates the client's state, then switches the history scope on, and returns the updated state
// for the model to be given. Both contenders start from this.
QCoro::Task<SyncDeviceState> historyOn(std::shared_ptr<SyncClient> client)
{
    auto creating = client->store()->create(nullptr, {});
    co_await std::move(creating);
    auto updating = client->store()->update(nullptr, {}, [](SyncDeviceState& state) {
        state.setScope(true, SyncScope::history);
        return state;
    });
    co_return co_await std::move(updating);
}

// The same dictations staged in one update, with one library write.
QCoro::Task<int> stageAtOnce(std::shared_ptr<Library> shelf, std::shared_ptr<SyncClient> client)
{
    // The same selection rule as firstPage but without a page limit: one pass gathers every
    // unstamped dictation and its sync value.
    auto updating = client->store()->updateOnWorker(client->lease()->fence(), {}, [&](SyncDeviceState& state) {
        std::vector<CaptureResult> selected;
        sync::UuidMap<SyncValue> values;
        for (const CaptureResult& capture : shelf->data.history) {
            if (capture.localSyncOrigin)
                continue;
            selected.push_back(capture);
            values.emplace(capture.id, HistorySync::dictationValue(capture));
        }
        // Staging, stamping and the single commit happen inside one update, the same steps the
        // backfill repeats page by page.
        state.stageHistorySelection(values);
        stamp(shelf->data, selected, state.consentID);
        shelf->commit();
        // The caller compares this count with the eligible number, so a short run is reported
        // instead of passing for a fast one.
        return int(selected.size());
    });
    co_return co_await std::move(updating);
}

// Each call needs a folder of its own, or the two contenders would share one state file. The
// transports are left empty.
std::shared_ptr<SyncClient> freshClient(const QString& folder)
{
    const SyncConfiguration configuration { QUrl::fromLocalFile(folder + QStringLiteral("/personal-sync-v1")),
        QUrl(QStringLiteral("https://backend.example")), [](const CloudEditingSession&) { return SyncTransports {}; } };
    const CloudEditingSession session { kAccount, QUuid::createUuid(), QStringLiteral("unused"),
        cantomelle::clock().date() + 3600, std::nullopt };
    return SyncClient::make(configuration, session);
}

void BM_BackfillAgainstStagingAtOnce(benchmark::State& bench)
{
    std::vector<double> backfills;
    std::vector<double> atOnce;
    double longestStallMs = 0;
    qint64 backfillBytes = 0;
    qint64 atOnceBytes = 0;
    std::size_t enrolled = 0;
    bench::StallMonitor monitor;
    for (auto _ : bench) {
        QTemporaryDir temp;
        auto shelf = std::make_shared<Library>(library(temp.path()));
        const std::shared_ptr<SyncClient> client = freshClient(temp.path() + QStringLiteral("/backfill"));
        // Setup stays outside the timing: the state is created before the model is handed the
        // client, and the bindings are attached before automatic sync is turned on.
        const SyncDeviceState start = bench::run(historyOn(client));
        SyncModel model;
        model.useClient(client);
        model.publishState(start, *client);
        model.attachBindings(bindingsOver(shelf));
        model.setAutomatic(true);
        // Started only after the library is built, since making 100,000 entries on this thread
        // would itself count as a stall.
        monitor.start();
        backfills.push_back(bench::secondsOf([&] { bench::run(backfill(model)); }));
        longestStallMs = std::max(longestStallMs, monitor.stop());
        backfillBytes = shelf->bytesWritten;
        // Read back from the client's saved state, so the check after the loop covers what was
        // stored and not just what the model reports.
        enrolled = bench::run(client->readState()).history.enrolled.size();

        // A new library is needed because the backfill has stamped the first one throughout, which
        // would leave nothing to stage. It writes to the same path, but its byte count starts from
        // zero.
        auto again = std::make_shared<Library>(library(temp.path()));
        const std::shared_ptr<SyncClient> other = freshClient(temp.path() + QStringLiteral("/at-once"));
        bench::run(historyOn(other));
        atOnce.push_back(bench::secondsOf([&] {
            if (bench::run(stageAtOnce(again, other)) != kEligible)
                bench.SkipWithError("staged another number");
        }));
        atOnceBytes = again->bytesWritten;
    }
    if (enrolled != kEligible)
        bench.SkipWithError("the backfill enrolled another number");
    bench.counters["backfillMs"] = bench::median(backfills) * 1000;
    bench.counters["atOnceMs"] = bench::median(atOnce) * 1000;
    // How many times longer the backfill takes: 6 s against 2 s gives 3.
    bench.counters["timesAtOnce"] = bench::median(backfills) / bench::median(atOnce);
    bench.counters["backfillLibraryMB"] = double(backfillBytes) / 1e6;
    bench.counters["atOnceLibraryMB"] = double(atOnceBytes) / 1e6;
    bench.counters["longestStallMs"] = longestStallMs;
}
// The library's own time column spans the setup and both contenders, so the figures to compare are
// the counters. With a single iteration, each median is that one measurement.
BENCHMARK(BM_BackfillAgainstStagingAtOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
