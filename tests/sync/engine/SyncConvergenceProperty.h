#pragma once

#include "sync/SyncServerModel.h"
#include "sync/SyncTestWire.h"
#include "sync/engine/SyncSessionIdentity.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace cantomelle::synctest {

// The server two devices of one account reach, as the convergence property sees it.
class SyncConvergenceServer {
public:
    virtual ~SyncConvergenceServer() = default;

    // The way to the server of the device signed in as `session`.
    virtual std::unique_ptr<test::SyncTestWire> wire(const SyncSessionIdentity& session) = 0;
    // What the server holds now.
    virtual test::SyncServerModel model() const = 0;
    // A deleted record removed for good, as the server's own clean-up does.
    virtual void purge(const QUuid& recordID) = 0;
    // `purge` when the server holds the record deleted; nothing otherwise.
    void purgeWhenDeleted(const QUuid& recordID);
};

// The state folder of device `number` in `folder`.
QString deviceRoot(const QString& folder, int number);

// How one case settled: the passes both devices ran to quiescence and the records each holds.
struct SyncConvergenceCase {
    int passes = 0;
    std::size_t firstDevice = 0;
    std::size_t secondDevice = 0;
    std::size_t server = 0;
};

// A QTemporaryDir template in memory where there is one, so that the many state writes are cheap.
QString syncTestFolderTemplate();

// One step of a property: its kind, then two picks in [0, 64) that the kind reads as it needs.
using SyncTestStep = std::tuple<int, int, int>;
// Between 1 and `most` random steps of kinds below `kinds`, inside a property.
std::vector<SyncTestStep> randomSteps(std::size_t most, int kinds);

// The account both devices sign in to, against a server made fresh for each case.
const QUuid& convergenceAccount();
using SyncConvergenceServerFactory = std::function<std::unique_ptr<SyncConvergenceServer>(const QUuid& accountID)>;

// Two devices and one server, driven by random stagings, passes, held, reordered and lost
// replies, purges, maintenance pages, settled conflicts, crashes and failed state writes, then
// left to settle: both replicas equal the server's records, cursors at the head, nothing
// pending. `settled` hears of each case that passed.
void checkConvergence(const SyncConvergenceServerFactory& servers, int cases,
    const std::function<void(const SyncConvergenceCase&)>& settled = {});

} // namespace cantomelle::synctest
