/*
 * Two clients with separate folders exchange writing preferences through one loopback backend. A
 * change passes through four steps: choose edits the store on disk, stage turns it into a pending
 * library record, passUntilDone runs the client's sync passes, and reconcile applies what the
 * device state holds to the local store. The tests compare the bytes of writing.json as well as
 * the decoded values, because a reconcile with nothing to take over must leave the file as it was.
 */
#include "SyncClientFixture.h"

#include "sync/links/WritingSync.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// One device: its application folder with the writing preferences and the account's state,
// and its client on the shared loopback server.
struct Device {
    test::TemporaryFolder folder;
    std::shared_ptr<SyncClient> client;
    // Empty until SetUp, because the store's location is derived from this device's folder path.
    std::optional<WritingPreferenceStore> writing;

    QByteArray writingBytes() const { return readFileBounded(writing->root() + QStringLiteral("/writing.json"), 1 << 20).value(); }
};

class SyncClientWritingEndToEnd : public SyncClientTest {
protected:
    void SetUp() override
    {
        SyncClientTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the backend is used.
        if (IsSkipped())
            return;
        for (auto [device, sessionNumber] : { std::pair { &a, 901 }, std::pair { &b, 902 } }) {
            device->client = SyncClient::make(SyncConfiguration::standard(kSyncKey, kFolder, backend.url(QString()),
                                                  WritingPreferenceLocation { device->folder.path(), kFolder },
                                                  HttpExchange(HttpTrust { { backend.certificate() } })),
                session(uuid(sessionNumber)));
            device->writing.emplace(WritingPreferenceStore::folderURL(device->folder.path(), kFolder),
                WritingPreferenceState::fromLegacyStyle(std::nullopt, true));
            test::waitFor(device->client->enableScope(SyncScope::library));
        }
    }

    void TearDown() override
    {
        // As fixture members the clients would otherwise live until after the base TearDown, so
        // they are released before it runs.
        a.client.reset();
        b.client.reset();
        SyncClientTest::TearDown();
    }

    // The person picks a style of their own on the Style page.
    static void choose(Device& device, WritingPreferenceStyle style)
    {
        const auto pick = [style](WritingPreferenceState& s) {
            s.style = style;
            s.automatic = false;
            s.hasLocalChoice = true;
        };
        // The lambda refers to locals of this function, which is sound because waitFor returns
        // only once the background work has ended.
        test::waitFor(runInBackground([&] { return device.writing->transact(false, pick); }));
    }

    // The writing candidate staged in the same state-file turn that read the device state.
    static std::optional<QUuid> stage(Device& device)
    {
        const auto body = [&](SyncDeviceState& state) -> std::optional<QUuid> {
            const auto candidate = WritingSync::stagePreferences(*device.writing, state);
            if (!candidate)
                return std::nullopt;
            state.stageLibraryPut(candidate->id, candidate->value);
            return candidate->id;
        };
        auto staging = device.client->store()->updateOnWorker(device.client->lease()->fence(), {}, body);
        return test::waitFor(std::move(staging));
    }

    static LibrarySyncOutcome reconcile(Device& device)
    {
        // The preference lock is taken inside the state update, so the style is decided against
        // the very state this update holds.
        const auto body = [&](SyncDeviceState& state) {
            const auto follow = [&state](WritingPreferenceState& s) { return WritingSync::reconcile(s, state); };
            return WritingSync::withLock(*device.writing, false, follow).value;
        };
        auto reconciling = device.client->store()->updateOnWorker(device.client->lease()->fence(), {}, body);
        return test::waitFor(std::move(reconciling));
    }

    static WritingPreferenceState stored(Device& device)
    {
        return test::waitFor(runInBackground([&] { return device.writing->load(); }));
    }

    Device a;
    Device b;
};

TEST_F(SyncClientWritingEndToEnd, AStyleChosenOnOneDeviceReachesTheOther)
{
    choose(a, WritingPreferenceStyle::email);
    const auto record = stage(a);
    ASSERT_TRUE(record);
    passUntilDone(*a.client);
    passUntilDone(*b.client);

    EXPECT_EQ(reconcile(b), (LibrarySyncOutcome { 1, {} }));
    const WritingPreferenceState onB = stored(b);
    EXPECT_EQ(onB.style, WritingPreferenceStyle::email);
    // A style that was followed does not count as a choice made on this device.
    EXPECT_FALSE(onB.hasLocalChoice);
    EXPECT_EQ(WritingSync::loadLink(onB)->recordID, *record);
    const QByteArray followed = b.writingBytes();
    // The second reconcile finds B already linked and up to date: it reports nothing and leaves
    // the bytes alone.
    EXPECT_EQ(reconcile(b), LibrarySyncOutcome {});
    EXPECT_EQ(b.writingBytes(), followed);
}

TEST_F(SyncClientWritingEndToEnd, TwoManualStylesAreReportedAndNeitherIsChanged)
{
    choose(a, WritingPreferenceStyle::email);
    choose(b, WritingPreferenceStyle::notes);
    const auto first = stage(a);
    passUntilDone(*a.client);
    // B stages before its first pass, so it has not yet seen A's record and creates one of its
    // own. A's second pass then fetches B's record, which leaves both devices holding both.
    const auto second = stage(b);
    passUntilDone(*b.client);
    passUntilDone(*a.client);
    ASSERT_TRUE(first && second);
    ASSERT_NE(*first, *second);

    for (Device* device : { &a, &b }) {
        const QByteArray before = device->writingBytes();
        // Zero changes applied, and the same two record ids reported on either device.
        EXPECT_EQ(reconcile(*device), (LibrarySyncOutcome { 0, { *first, *second } }));
        EXPECT_EQ(device->writingBytes(), before);
    }
    EXPECT_EQ(stored(a).style, WritingPreferenceStyle::email);
    EXPECT_EQ(stored(b).style, WritingPreferenceStyle::notes);
}

} // namespace
