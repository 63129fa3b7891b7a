// What one state change of the account (cloud cleanup on, off, a connection check) costs the
// account page: its re-reads of the model for the changes the model publishes, once per turn
// of the event loop, and the layout pass that follows, on a page shown at 1200 × 1400
// (offscreen). Each change is timed whole, on a page and on a model alone over the same
// scripted session parts; the page's cost is the difference. "ratio_to_layout" is the median
// of 1,000 state changes against one layout pass of the same page already built (a resize),
// measured in the same run; the target is at most 2, and "milliseconds" at most 16.
#include "account/AccountModel.h"
#include "accountui/AccountView.h"
#include "account/FakeAccountServer.h"
#include "account/FakeAuthenticating.h"
#include "account/FakeEditor.h"
#include "runtime/UserDefaults.h"

#include "RunTask.h"
#include "runtime/MainThread.h"
#include "WidgetBenchMain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A signed-in account over the scripted adapter and backend, with its page shown or alone.
class AccountPage {
public:
    explicit AccountPage(bool withPage) : m_defaults(m_folder.filePath(QStringLiteral("defaults.json")))
    {
        m_auth->session = CloudEditingSession { QUuid::createUuid(), QUuid::createUuid(),
            QStringLiteral("aaaa.bbbb.cccc"), 1e12, QStringLiteral("bench.person@example.test") };
        SignInOptions options;
        options.google = true;
        m_model = std::make_unique<AccountModel>(AccountModel::Parts {
            std::make_shared<AccountSession>(m_auth, m_editor,
                AccountSession::Services { m_server.consentTransport(), m_server.deletionTransport(),
                    ConsentMemory::overDefaults(m_defaults), RevocationMemory::overDefaults(m_defaults) }),
            options, DictionaryChoiceMemory::overDefaults(m_defaults) });
        bench::run(restored(*m_model));
        if (withPage) {
            m_page = std::make_unique<AccountView>(*m_model, AccountViewServices {});
            m_page->resize(1200, 1400);
            m_page->show();
        }
        QCoreApplication::processEvents();
    }

    // One state change with the page's re-reads and the layout pass they asked for.
    double change(int index)
    {
        const Clock::time_point start = Clock::now();
        switch (index % 3) {
        case 0:
            bench::run(consent(*m_model, true));
            break;
        case 1:
            bench::run(consent(*m_model, false));
            break;
        default:
            bench::run(check(*m_model));
            break;
        }
        runPostedWork();
        return secondsSince(start);
    }

    // The floor: the built page laid out once more.
    double layoutPass()
    {
        const Clock::time_point start = Clock::now();
        m_page->resize(m_page->width() == 1200 ? 1201 : 1200, m_page->height());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return secondsSince(start);
    }

private:
    static QCoro::Task<bool> restored(AccountModel& model)
    {
        co_await model.restoreSession();
        co_return true;
    }
    static QCoro::Task<bool> consent(AccountModel& model, bool on)
    {
        co_await model.setCleanupConsent(on, on);
        co_return true;
    }
    static QCoro::Task<bool> check(AccountModel& model)
    {
        co_await model.checkConnection(false);
        co_return true;
    }

    QTemporaryDir m_folder;
    UserDefaults m_defaults;
    std::shared_ptr<FakeAuthenticating> m_auth = std::make_shared<FakeAuthenticating>();
    std::shared_ptr<FakeEditor> m_editor = std::make_shared<FakeEditor>();
    FakeAccountServer m_server;
    std::unique_ptr<AccountModel> m_model;
    std::unique_ptr<AccountView> m_page;
};

void BM_AccountPageAfterAChange(benchmark::State& state)
{
    AccountPage page(true);
    AccountPage alone(false);
    std::vector<double> floors;
    for (int pass = 0; pass < 200; ++pass)
        floors.push_back(page.layoutPass());
    const double floor = median(floors);
    std::vector<double> changes;
    for (auto _ : state) {
        changes.clear();
        for (int index = 0; index < 1000; ++index)
            changes.push_back(std::max(0.0, page.change(index) - alone.change(index)));
        state.SetIterationTime(std::accumulate(changes.begin(), changes.end(), 0.0));
    }
    const double perChange = median(changes);
    state.counters["ratio_to_layout"] = perChange / floor;
    state.counters["milliseconds"] = perChange * 1000;
    state.counters["layout_ms"] = floor * 1000;
}

BENCHMARK(BM_AccountPageAfterAChange)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runWidgetBenchmarks(argc, argv);
}
