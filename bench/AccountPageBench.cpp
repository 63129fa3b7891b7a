// What one published change of the account costs the account page: the page re-reading the
// model for each change the model publishes during one state change (cloud cleanup on, off,
// a connection check), and the one layout pass that follows, on a page shown at 1200 × 1400
// (offscreen). "ratio_to_layout" is the median of 1,000 state changes against one layout
// pass of the same page already built (a resize), measured in the same run; the target is
// at most 2, and "milliseconds" at most 16. The account runs on scripted session parts.
#include "account/AccountModel.h"
#include "accountui/AccountView.h"
#include "account/FakeAccountServer.h"
#include "account/FakeAuthenticating.h"
#include "account/FakeEditor.h"
#include "runtime/UserDefaults.h"

#include "RunTask.h"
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

// A signed-in account page over the scripted adapter and backend, timing its own reaction to
// each change the model publishes.
class AccountPage {
public:
    AccountPage() : m_defaults(m_folder.filePath(QStringLiteral("defaults.json")))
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
        // Around the page's own reaction: the first connection runs before the page's, the last after.
        QObject::connect(m_model.get(), &AccountModel::changed, [this] { m_started = Clock::now(); });
        m_page = std::make_unique<AccountView>(*m_model, AccountViewServices {});
        QObject::connect(m_model.get(), &AccountModel::changed, [this] { m_refreshing += secondsSince(m_started); });
        m_page->resize(1200, 1400);
        m_page->show();
        QCoreApplication::processEvents();
    }

    // One state change with the page's refreshes and the layout pass it asked for.
    double change(int index)
    {
        m_refreshing = 0;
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
        const Clock::time_point start = Clock::now();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_layoutShare += secondsSince(start);
        m_refreshShare += m_refreshing;
        return m_refreshing + secondsSince(start);
    }

    // Of all changes so far, the share spent laying out.
    double layoutShare() const { return m_layoutShare / (m_layoutShare + m_refreshShare); }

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
    Clock::time_point m_started;
    double m_refreshing = 0;
    double m_layoutShare = 0;
    double m_refreshShare = 0;
};

void BM_AccountPageAfterAChange(benchmark::State& state)
{
    AccountPage page;
    std::vector<double> floors;
    for (int pass = 0; pass < 200; ++pass)
        floors.push_back(page.layoutPass());
    const double floor = median(floors);
    std::vector<double> changes;
    for (auto _ : state) {
        changes.clear();
        for (int index = 0; index < 1000; ++index)
            changes.push_back(page.change(index));
        state.SetIterationTime(std::accumulate(changes.begin(), changes.end(), 0.0));
    }
    const double perChange = median(changes);
    state.counters["ratio_to_layout"] = perChange / floor;
    state.counters["milliseconds"] = perChange * 1000;
    state.counters["layout_ms"] = floor * 1000;
    state.counters["layout_share"] = page.layoutShare();
}

BENCHMARK(BM_AccountPageAfterAChange)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runWidgetBenchmarks(argc, argv);
}
