/*
 * Runs whole computers of one account against the loopback sync server and checks that what
 * changes on one reaches the other without a test starting a pass itself. The computers share the
 * account, the server and the manual clock, but each has its own folder, session and stores. A
 * test edits one computer's stores, advances the clock so that first the pass after the change and
 * then the timed pass come due, and waits on predicates while events are processed. State is read
 * once the computers have settled, and both go before the base fixture is torn down.
 */
#include "SyncClientFixture.h"

#include "runtime/Background.h"
#include "support/Fixtures.h"
#include "support/sync/SyncDevice.h"
#include "sync/client/EmojiSyncReconcile.h"
#include "sync/links/EmojiSync.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace std::chrono_literals;

namespace {

// The folder a computer keeps everything in, made before the computer.
struct Home {
    test::TemporaryFolder home;
};

// One computer of the account, with the checks these tests make of it.
struct Computer : Home, test::SyncDevice {
    // Bases are built in the order they are listed, so Home's folder exists when its path is
    // handed to SyncDevice, and it is removed only after the device is destroyed.
    Computer(const QUrl& origin, const HttpTrust& trust, const CloudEditingSession& session,
        std::set<SyncScope> pausedBefore = {})
        : SyncDevice(home.path(), kFolder)
    {
        start({ kSyncKey, origin, trust, session, std::move(pausedBefore) });
    }

    // Edits a copy and puts it back whole, then waits for the save, so the library is on disk
    // before the test moves the clock.
    void change(const std::function<void(LibraryData&)>& edit)
    {
        LibraryData library = store->data();
        edit(library);
        store->setData(std::move(library));
        ASSERT_TRUE(test::waitFor(store->save()));
    }

    bool holdsWord(const QString& spoken) const
    {
        const auto& words = store->data().words;
        return std::any_of(words.begin(), words.end(), [&](const WordEntry& w) { return w.spoken == spoken; });
    }

    WritingPreferenceState writingState() const
    {
        // The lambda holds its own copy of the store, so the background work does not reach back
        // into this object.
        return test::waitFor(runInBackground([store = writing()] { return store.load(); }));
    }
    void choose(WritingPreferenceStyle style) const
    {
        // The three fields change in one transaction, so a pass cannot read the new style while it
        // is still marked automatic or not chosen here.
        const auto pick = [style](WritingPreferenceState& s) {
            s.style = style;
            s.automatic = false;
            s.hasLocalChoice = true;
        };
        test::waitFor(runInBackground([store = writing(), pick] { store.transact(false, pick); }));
    }
};

class SyncAutomaticEndToEnd : public SyncClientTest {
protected:
    void SetUp() override
    {
        SyncClientTest::SetUp();
        // A skip in the base only returns from its SetUp, so it is checked again here before the
        // backend is used.
        if (IsSkipped())
            return;
        // Two session IDs under the fixture's single account make these two computers of the same
        // person.
        a.emplace(backend.url(QString()), trust(), session(uuid(961)));
        b.emplace(backend.url(QString()), trust(), session(uuid(962)));
        startedBoth();
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
        SyncClientTest::TearDown();
    }

    HttpTrust trust() const { return HttpTrust { { backend.certificate() } }; }

    // Each computer's start turned library and preferences on and passed once.
    void startedBoth()
    {
        for (Computer* computer : { &*a, &*b })
            ASSERT_TRUE(test::processEventsUntil([&] {
                // The scopes are compared as a whole set: settled alone could hold before both had
                // been turned on.
                return computer->settled()
                    && computer->model->enabledScopes() == std::set { SyncScope::library, SyncScope::preferences };
            }));
    }

    // The local change's nudge passes A; B's next loop pass follows 30 s later.
    void passAThenB(const std::function<bool()>& arrivedOnB)
    {
        // Taken before the clock moves, because A is already settled at this point. Only a pass
        // time later than this one shows that the pass for the change has run. Reading it needs an
        // earlier pass, which the wait in SetUp provides.
        const double before = *a->model->lastPassAt();
        clock.advance(2s);
        ASSERT_TRUE(test::processEventsUntil([&] { return a->settled() && *a->model->lastPassAt() > before; }));
        clock.advance(30s);
        // A's own timer runs a pass at the same time; its failure is read only after it.
        ASSERT_TRUE(test::processEventsUntil([&] { return arrivedOnB() && b->settled() && a->settled(); }));
    }

    // Optional, so that each computer can be built in SetUp, after the base has prepared the
    // backend, and destroyed early in TearDown.
    std::optional<Computer> a;
    std::optional<Computer> b;
};

TEST_F(SyncAutomaticEndToEnd, WordsSnippetsSpellingsAndTheStyleOfOneComputerReachTheOther)
{
    // The style and the learned spelling are written before the library edit, so all of them are
    // in place when A's pass runs. Only the word is waited for on B; the rest is checked straight
    // afterwards.
    a->choose(WritingPreferenceStyle::email);
    test::waitFor(a->store->writeLearnedSpellings({ WordEntry { uuid(3), QStringLiteral("Kubectl"), QStringLiteral("Kubectl") } }));
    a->change([](LibraryData& library) {
        library.words.push_back(WordEntry { uuid(1), QStringLiteral("kube"), QStringLiteral("Kubernetes") });
        library.snippets.push_back(Snippet { uuid(2), QStringLiteral("sig"), QStringLiteral("Best regards") });
    });
    passAThenB([&] { return b->holdsWord(QStringLiteral("kube")); });

    EXPECT_EQ(b->store->data().snippets.size(), 1u);
    EXPECT_EQ(b->store->data().snippets.front().text, QStringLiteral("Best regards"));
    ASSERT_EQ(b->store->learnedHints().size(), 1u);
    EXPECT_EQ(b->store->learnedHints().front().written, QStringLiteral("Kubectl"));
    EXPECT_EQ(b->writingState().style, WritingPreferenceStyle::email);
    EXPECT_EQ(b->model->failure(), std::nullopt);

    // An emptied list has to travel as the removal of that one word, leaving the snippet alone.
    a->change([](LibraryData& library) { library.words.clear(); });
    passAThenB([&] { return !b->holdsWord(QStringLiteral("kube")); });
    EXPECT_EQ(b->store->data().words.size(), 0u);
    EXPECT_EQ(b->store->data().snippets.size(), 1u) << "nothing else went";
}

TEST_F(SyncAutomaticEndToEnd, TheAccountsRecentEmojiReachThisComputersDefaults)
{
    // The value is put straight on the server, at base revision 0 because the account has no emoji
    // record yet. B changes nothing itself, so its timed pass has to bring it.
    const SyncValue synced = emoji({ QStringLiteral("🎉"), QStringLiteral("👍") });
    server.edit([&](test::SyncServerModel& model) {
        model.mutate(SyncMutation { QUuid::createUuid(), account, SyncValue::emojiRecordID(account),
            SyncValue::Kind::emoji, 0, SyncMutation::Put { synced }, std::nullopt });
    });
    int posted = 0;
    b->notifications.observe(Notifications::socialEmojisChanged, &b->notifications, [&](const QVariantMap&) { ++posted; });
    clock.advance(30s);
    ASSERT_TRUE(test::processEventsUntil([&] { return readLocalEmojiValue(b->defaults) == synced && b->settled(); }));
    EXPECT_EQ(posted, 1);
}

TEST_F(SyncAutomaticEndToEnd, DifferentStylesOnTheTwoComputersStayAndAskForTheWritingChoice)
{
    a->choose(WritingPreferenceStyle::email);
    b->choose(WritingPreferenceStyle::notes);
    // No library save follows these choices, so the test posts the local change notice on each
    // computer itself.
    a->notifications.post(Notifications::syncLocalChange);
    b->notifications.post(Notifications::syncLocalChange);
    clock.advance(2s);
    ASSERT_TRUE(test::processEventsUntil([&] { return a->settled() && b->settled(); }));
    clock.advance(30s);
    ASSERT_TRUE(test::processEventsUntil([&] {
        // Unchanged styles would also be seen if no pass had run. Two writing groups on each
        // computer show that both have learned of the other's choice before the styles are
        // compared.
        return a->settled() && b->settled() && a->model->writingGroupIDs().size() == 2
            && b->model->writingGroupIDs().size() == 2;
    }));
    EXPECT_EQ(a->writingState().style, WritingPreferenceStyle::email);
    EXPECT_EQ(b->writingState().style, WritingPreferenceStyle::notes);
}

TEST_F(SyncAutomaticEndToEnd, AScopePausedInAnEarlierLaunchStaysOff)
{
    Computer c(backend.url(QString()), trust(), session(uuid(963)), { SyncScope::library });
    // Waiting for preferences shows that the start has got as far as turning scopes on, so the
    // absence of library means it was left off and not merely late.
    ASSERT_TRUE(test::processEventsUntil([&] { return c.settled() && c.model->enabledScopes().contains(SyncScope::preferences); }));
    EXPECT_EQ(c.model->enabledScopes(), std::set { SyncScope::preferences });
}

TEST_F(SyncAutomaticEndToEnd, ADamagedWritingLinkStillLetsANewWordGo)
{
    // The bytes cannot be read as a link, and hasLocalChoice gives the pass a style to deal with,
    // so the preferences side fails while the library side has a word to send.
    test::waitFor(runInBackground([store = a->writing()] {
        store.transact(false, [](WritingPreferenceState& s) {
            s.hasLocalChoice = true;
            s.syncMetadata = QByteArray("not a link");
        });
    }));
    a->change([](LibraryData& library) {
        library.words.push_back(WordEntry { uuid(1), QStringLiteral("kube"), QStringLiteral("Kubernetes") });
    });
    passAThenB([&] { return b->holdsWord(QStringLiteral("kube")); });
    EXPECT_EQ(a->model->failure(), SyncModelFailure::unavailable) << "the style's failure is still shown";
    EXPECT_EQ(b->model->failure(), std::nullopt);
}

} // namespace
