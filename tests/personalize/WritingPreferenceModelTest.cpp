/*
 * Drives a WritingPreferenceModel through loads, style choices and the two option setters, then
 * checks its snapshot, its message and the number of announcements posted. The model gets its
 * store from the fixture's factory, so a test can count those calls or make them fail, while the
 * fixture's own store works on the same folder as a second writer. Requests finish asynchronously,
 * so runUntilIdle has to run before a result is checked. A change needs a loaded snapshot, and one
 * made over an outdated snapshot is refused, not merged.
 */
#include "personalize/WritingPreferenceModel.h"
#include "runtime/FileDescriptor.h"
#include "runtime/MainThread.h"
#include "runtime/NotificationCenter.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace cantomelle;
using namespace std::chrono_literals;

namespace {

const QString staleStyle = QStringLiteral("Your style changed elsewhere. Check the current choice and choose again.");
const QString failedStyle = QStringLiteral("Couldn’t confirm that change. Check the current choice and try again.");
const QString staleOption = QStringLiteral("This setting changed elsewhere. Check it and choose again.");
const QString failedOption = QStringLiteral("Couldn’t confirm that change. Check the setting and try again.");
const QString loadFailed = QStringLiteral("Couldn’t load your style. Try again. Dictation will keep the recognized text.");

// Member order matters: the store is built from root, and the model takes the notification center
// and a factory that reads the store, so all of these are declared before it. The counters come
// after the model and are initialized once it is built, which means its constructor must not call
// the factory.
class WritingPreferenceModelTest : public ::testing::Test {
protected:
    WritingPreferenceModelTest()
        : root(folder.file(QStringLiteral("WritingPreferences"))), store(root, WritingPreferenceState::fromLegacyStyle(std::nullopt, true), 0ms),
          model([this] { return makeStore(); }, notifications)
    {
        notifications.observe(Notifications::writingPreferencesChanged, &notifications,
                              [this](const QVariantMap&) { ++posts; });
    }

    // Hands out a copy of the fixture's store over the same folder, or throws when storeFails is
    // set. The call is counted before the throw, so failed attempts count too.
    WritingPreferenceStore makeStore()
    {
        ++storesMade;
        if (storeFails)
            throw WritingPreferenceError(WritingPreferenceFailure::unavailable);
        return store;
    }

    // Another writer (the sync links, another process) changes the file.
    void changeElsewhere(const WritingPreferenceStore::Change& change) { store.transact(false, change); }

    test::TemporaryFolder folder;
    QString root;
    WritingPreferenceStore store;
    NotificationCenter notifications;
    WritingPreferenceModel model;
    int posts = 0;
    int storesMade = 0;
    bool storeFails = false;
};

// Without a snapshot a change is dropped and a load runs in its place: choosing email ends on the
// seed's automatic, and turning take-backs off leaves the stored option absent. These loads post
// no announcement.
TEST_F(WritingPreferenceModelTest, BeforeTheFirstLoadAChoiceOnlyLoads)
{
    EXPECT_EQ(model.selectedStyleID(), QString());
    EXPECT_TRUE(model.takeBacks());
    EXPECT_TRUE(model.socialEmojis());
    EXPECT_EQ(storesMade, 0);

    model.choose(QStringLiteral("email"));
    test::runUntilIdle();
    ASSERT_TRUE(model.snapshot());
    EXPECT_EQ(*model.snapshot(), store.seed());
    EXPECT_EQ(model.selectedStyleID(), QStringLiteral("automatic"));

    WritingPreferenceModel other([this] { return makeStore(); }, notifications);
    other.setTakeBacks(false);
    test::runUntilIdle();
    EXPECT_TRUE(other.takeBacks());
    EXPECT_EQ(store.load().leaveOutTakeBacks, std::nullopt);
    EXPECT_EQ(posts, 0);
}

TEST_F(WritingPreferenceModelTest, ChoosingTheStoredStyleWritesNothingButStillAnnounces)
{
    // This is exactly what choosing light would store: automatic off, style light and a local
    // choice. With hasLocalChoice left false, the choice below would be a real change and would
    // renew the revision.
    changeElsewhere([](WritingPreferenceState& s) {
        s.automatic = false;
        s.style = WritingPreferenceStyle::light;
        s.hasLocalChoice = true;
    });
    model.load();
    test::runUntilIdle();
    const QUuid revision = model.snapshot()->revision;
    // The watch starts after the other writer's own replacement of the file, so only a write
    // caused by the choice can trip it.
    const test::FileReplacementWatch watch(root + QStringLiteral("/writing.json"));

    model.choose(QStringLiteral("light"));
    test::runUntilIdle();
    EXPECT_EQ(model.snapshot()->revision, revision);
    EXPECT_FALSE(watch.replaced());
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(model.selectedStyleID(), QStringLiteral("light"));
}

// Automatic is a flag beside the style, not a style of its own. After email and then automatic the
// record holds style email, automatic on and hasLocalChoice still true, and the model reports
// automatic because the flag wins.
TEST_F(WritingPreferenceModelTest, AutomaticKeepsTheFixedStyleAndAFixedStyleIsALocalChoice)
{
    model.load();
    test::runUntilIdle();
    model.choose(QStringLiteral("email"));
    test::runUntilIdle();
    EXPECT_EQ(model.selectedStyleID(), QStringLiteral("email"));
    EXPECT_TRUE(model.snapshot()->hasLocalChoice);

    model.choose(QStringLiteral("automatic"));
    test::runUntilIdle();
    EXPECT_EQ(model.selectedStyleID(), QStringLiteral("automatic"));
    const WritingPreferenceState stored = store.load();
    EXPECT_EQ(stored.style, WritingPreferenceStyle::email);
    EXPECT_TRUE(stored.automatic);
    EXPECT_TRUE(stored.hasLocalChoice);
    EXPECT_EQ(stored, *model.snapshot());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(model.message(), std::nullopt);
}

TEST_F(WritingPreferenceModelTest, AnIdentifierThatIsNoStyleDoesNothing)
{
    model.load();
    test::runUntilIdle();
    const auto snapshot = model.snapshot();
    // An unchanged count shows that an unknown identifier is dropped before a store is even made,
    // so it does not cause a reload either. Matching is exact and case-sensitive: "Email" fails
    // where "email" works.
    const int made = storesMade;
    for (const char* id : {"literal", "Automatic", "", "Email"})
        model.choose(QString::fromLatin1(id));
    test::runUntilIdle();
    EXPECT_EQ(model.snapshot(), snapshot);
    EXPECT_EQ(storesMade, made);
    EXPECT_EQ(posts, 0);
}

TEST_F(WritingPreferenceModelTest, AChoiceOverAnotherWritersChangeIsStaleAndShowsWhatIsStored)
{
    model.load();
    test::runUntilIdle();
    // The model's snapshot now predates the stored state, so choosing email is refused. The
    // refusal also rereads the file, which is why the model shows notes afterwards and can build
    // its next request on that.
    changeElsewhere([](WritingPreferenceState& s) {
        s.automatic = false;
        s.style = WritingPreferenceStyle::notes;
    });
    model.choose(QStringLiteral("email"));
    test::runUntilIdle();
    EXPECT_EQ(model.selectedStyleID(), QStringLiteral("notes"));
    EXPECT_EQ(model.message(), staleStyle);
    EXPECT_EQ(store.load().style, WritingPreferenceStyle::notes);
    EXPECT_EQ(posts, 0);

    changeElsewhere([](WritingPreferenceState& s) { s.socialEmojis = true; });
    model.setSocialEmojis(false);
    test::runUntilIdle();
    EXPECT_EQ(model.message(), staleOption);
    EXPECT_EQ(store.load().socialEmojis, true);

    model.choose(QStringLiteral("email")); // now over the fresh reading
    test::runUntilIdle();
    EXPECT_EQ(model.selectedStyleID(), QStringLiteral("email"));
    EXPECT_EQ(model.message(), std::nullopt);
    EXPECT_EQ(posts, 1);
}

TEST_F(WritingPreferenceModelTest, OptionsReadOnWhenAbsentAndAreStoredOneAtATime)
{
    model.load();
    test::runUntilIdle();
    EXPECT_TRUE(model.takeBacks());
    EXPECT_TRUE(model.socialEmojis());
    model.setTakeBacks(false);
    test::runUntilIdle();
    EXPECT_FALSE(model.takeBacks());
    EXPECT_TRUE(model.socialEmojis());
    const WritingPreferenceState stored = store.load();
    // The stored value is an optional, so this comparison fails for an absent option as well as
    // for true. That matters because absent reads as on: only a written false turns the option
    // off.
    EXPECT_EQ(stored.leaveOutTakeBacks, false);
    EXPECT_EQ(stored.socialEmojis, std::nullopt);
    model.setTakeBacks(true);
    test::runUntilIdle();
    EXPECT_EQ(store.load().leaveOutTakeBacks, true); // stored as on, never removed
    EXPECT_EQ(posts, 2);
}

TEST_F(WritingPreferenceModelTest, FailuresGiveTheirSentencesAndNoAnnouncement)
{
    storeFails = true;
    model.load();
    test::runUntilIdle();
    EXPECT_EQ(model.snapshot(), std::nullopt);
    EXPECT_EQ(model.message(), loadFailed);
    EXPECT_EQ(model.selectedStyleID(), QString());

    storeFails = false;
    model.load();
    test::runUntilIdle();
    EXPECT_EQ(model.message(), std::nullopt);

    // The file becomes unreadable: the change fails, and so does the reread.
    QFile damaged(root + QStringLiteral("/writing.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{");
    damaged.close();
    model.choose(QStringLiteral("social"));
    test::runUntilIdle();
    EXPECT_EQ(model.message(), failedStyle);
    EXPECT_EQ(model.snapshot(), std::nullopt);

    model.load();
    test::runUntilIdle();
    EXPECT_EQ(model.message(), loadFailed);
    // With the file gone the load succeeds from the seed and the model has a snapshot again. The
    // option change below needs one; without it the request would become a plain load and end in
    // the load message.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/writing.json")));
    model.load();
    test::runUntilIdle();
    storeFails = true;
    model.setSocialEmojis(false);
    test::runUntilIdle();
    EXPECT_EQ(model.message(), failedOption);
    EXPECT_EQ(model.snapshot(), std::nullopt);
    EXPECT_EQ(posts, 0);
}

TEST_F(WritingPreferenceModelTest, ALockHeldElsewhereIsWaitedForOffTheMainThread)
{
    // Creates the folder and the lock file, because the open below has no O_CREAT.
    store.load();
    const WritingPreferenceStore patient(root, store.seed(), 60s);
    WritingPreferenceModel waiting([&] { return patient; }, notifications);
    FileDescriptor other(::open((root + QStringLiteral("/writing.lock")).toLocal8Bit().constData(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(lockExclusively(other.get(), 0ms));
    {
        const test::HeldWorker held;
        std::optional<ExclusiveLock> lock;
        lock.emplace(other.get());
        // The load cannot finish while the lock is held, so the idle run must return with turned
        // set and no snapshot. Resetting the lock then lets the load complete.
        waiting.load();
        bool turned = false;
        postToMain([&] { turned = true; });
        test::runUntilIdle();
        EXPECT_TRUE(turned) << "the main loop keeps turning";
        EXPECT_EQ(waiting.snapshot(), std::nullopt) << "still waiting for the lock";
        waiting.choose(QStringLiteral("email"));
        lock.reset();
    }
    test::runUntilIdle();
    ASSERT_TRUE(waiting.snapshot());
    EXPECT_EQ(waiting.selectedStyleID(), QStringLiteral("automatic")) << "the choice before the load only loads";
}

} // namespace
