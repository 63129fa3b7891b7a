/*
 * Runs the convergence and privacy properties, 150 cases each, against a server that lives in the
 * test process. Each property calls its factory with an account and gets an InProcessServer, whose
 * wires are all made over the one m_model.
 */
#include "SyncConvergenceProperty.h"
#include "SyncPrivacyProperty.h"

#include "sync/SyncServerTransport.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// The server model in this process, each device's requests answered as they start.
class InProcessServer final : public SyncConvergenceServer {
public:
    explicit InProcessServer(const QUuid& accountID) : m_model(accountID) { }

    std::unique_ptr<test::SyncTestWire> wire(const SyncSessionIdentity&) override
    {
        return std::make_unique<test::SyncServerTransport>(m_model);
    }
    // Returned by value, so a later purge does not alter a model already handed out.
    test::SyncServerModel model() const override { return m_model; }
    void purge(const QUuid& recordID) override { m_model.purge(recordID); }

private:
    test::SyncServerModel m_model;
};

TEST(SyncConvergence, TwoDevicesConvergeThroughTheEnginesAndTheirStateFiles)
{
    checkConvergence([](const QUuid& accountID) { return std::make_unique<InProcessServer>(accountID); }, 150);
}

TEST(SyncPrivacy, EveryDeletionIsSentUnderOneIdAndAnsweredOnceWhileBothDevicesAgreeWithTheServer)
{
    SyncPrivacyCase total;
    checkPrivacy([](const QUuid& accountID) { return std::make_unique<InProcessServer>(accountID); }, 150,
        [&](const SyncPrivacyCase& settled) {
            total.requests += settled.requests;
            total.sends += settled.sends;
            total.conflicts += settled.conflicts;
            total.erasures += settled.erasures;
        });
    // The cases reached what the property is about.
    EXPECT_GT(total.conflicts, 0);
    // Strictly more: with 10 requests and 2 conflicts, 12 sends fail and 13 pass, so some sends
    // must have another cause than a first try or a conflict.
    EXPECT_GT(total.sends, total.requests + total.conflicts);
    EXPECT_GT(total.erasures, 0);
}

} // namespace
