/*
 * Checks how a writing state's link to a synced record is encoded, read back and validated, how
 * reviews are built from it, and how changes are made under the store's lock. Link text travels in
 * a state's syncMetadata, so most tests build a state around some bytes and compare either the
 * result or the failure code. "none" stands for no failure. The lock tests work on a store in a
 * temporary folder and also compare its file before and after, because a body that fails must
 * leave the stored bytes as they were.
 */
#include "WritingFixtures.h"
#include "runtime/JsonCoding.h"
#include "runtime/FileDescriptor.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace std::chrono_literals;

namespace {

TEST(WritingSyncTest, LoadingALinkChecksItsFormThenItsBaseline)
{
    // The two ID members without braces, so that cases can cut at the first comma. A UUID's text
    // holds no comma, so the part before it is the account member, and the part from it on can
    // follow a replacement such as "accountID":1.
    const std::string ids = "\"accountID\":\"" + uuidString(kAccount).toStdString() + "\",\"recordID\":\""
        + uuidString(kRecord).toStdString() + "\"";
    // Both baselines encode without trouble and are refused on reading. The first carries record
    // ID 11 while the link names kRecord, and the second has the right ID but a vocabulary value.
    SyncRecord otherRecord = writingRecord(11, 2);
    SyncRecord vocabularyRecord = active(10, 2, vocabulary(QStringLiteral("w")));
    // Absent metadata means no link and is fine, while metadata that is present but empty is
    // corrupt. An unknown member such as "extra" is tolerated, but a missing recordID or a number
    // in place of the account's text is not.
    const std::vector<std::pair<std::optional<QByteArray>, std::string>> cases {
        { std::nullopt, "none" },
        { QByteArray(), "writing.corrupt" },
        { bytes("not json"), "writing.corrupt" },
        { bytes("[1]"), "writing.corrupt" },
        { bytes("{" + ids.substr(0, ids.find(',')) + "}"), "writing.corrupt" },
        { bytes("{\"accountID\":1" + ids.substr(ids.find(',')) + "}"), "writing.corrupt" },
        { bytes("{" + ids + R"(,"baseline":null,"extra":[1,2]})"), "none" },
        { WritingSync::encodeLink(link(writingRecord(10, 3))), "none" },
        { WritingSync::encodeLink(link(otherRecord)), "writing.corrupt" },
        { WritingSync::encodeLink(link(vocabularyRecord)), "writing.corrupt" },
    };
    for (const auto& [metadata, expected] : cases) {
        EXPECT_EQ(writingFailureOf([&] { WritingSync::loadLink(stateWith(metadata)); }), expected)
            << (metadata ? metadata->toStdString() : "absent");
    }
    EXPECT_FALSE(WritingSync::loadLink(stateWith(std::nullopt)));
    // An explicit null baseline reads the same as a baseline left out, so the result equals a
    // plain link().
    const auto loose = WritingSync::loadLink(stateWith(bytes("{" + ids + R"(,"baseline":null})")));
    ASSERT_TRUE(loose);
    EXPECT_EQ(*loose, link());
}

// The stored text has a fixed shape: accountID comes first, recordID last, and the word null does
// not appear. Setting both optional IDs and a baseline makes the final comparison notice a member
// that is lost on the way.
TEST(WritingSyncTest, AWrittenLinkRunsFromAccountToRecordAndReadsBackWhole)
{
    WritingSyncLink full = link(writingRecord(10, 4));
    full.appliedDecisionID = uuid(20);
    full.heldWritingChoiceID = uuid(21);
    const QByteArray encoded = WritingSync::encodeLink(full);
    EXPECT_TRUE(encoded.startsWith("{\"accountID\":\"" + uuidString(kAccount).toUtf8() + '"')) << encoded.toStdString();
    EXPECT_TRUE(encoded.endsWith(",\"recordID\":\"" + uuidString(kRecord).toUtf8() + "\"}")) << encoded.toStdString();
    EXPECT_FALSE(encoded.contains("null"));
    EXPECT_EQ(WritingSync::loadLink(stateWith(encoded)), full);
}

// Four records share the replica, but the deleted one, the purged one and the active vocabulary
// record are passed over, leaving record 10. The IDs must differ, since emplace ignores a second
// record under the same key.
TEST(WritingSyncTest, OnlyActiveWritingRecordsAreListed)
{
    SyncDeviceState d = device();
    SyncRecord gone = writingRecord(11, 2);
    gone.state = SyncRecord::Deleted { style(SyncValue::WritingStyle::light), 5 };
    SyncRecord purgedWriting = purged(12, 3, kWriting);
    for (const SyncRecord& r : { writingRecord(10, 1), gone, purgedWriting, active(13, 1, vocabulary(QStringLiteral("w"))) })
        d.replica.records.emplace(r.id, r);
    const auto records = WritingSync::activeWritingRecords(d);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().id, kRecord);
}

// The fingerprint follows more than the style shown: a new revision, or a new baseline in the
// link, changes it although the style stays email. A state with no link can be reviewed too, but
// one linked to a different account than the one asked for is refused.
TEST(WritingSyncTest, TheLocalReviewCoversTheWholeStateAndSaysWhatStaysOnTheDevice)
{
    const WritingPreferenceState plain = linked(link());
    const SyncLocalReview review = WritingSync::localReview(plain, kAccount);
    EXPECT_EQ(review.value, style(SyncValue::WritingStyle::email));
    EXPECT_FALSE(review.keptOnDevice);
    EXPECT_EQ(review.fingerprint.size(), 64);

    WritingPreferenceState saved = plain;
    saved.revision = uuid(98);
    EXPECT_NE(WritingSync::localReview(saved, kAccount).fingerprint, review.fingerprint);
    WritingPreferenceState relinked = linked(link(writingRecord(10, 1)));
    EXPECT_NE(WritingSync::localReview(relinked, kAccount).fingerprint, review.fingerprint);

    // The flag comes from the held choice in the link, so a link without one, or no link at all,
    // leaves it false.
    WritingSyncLink held = link();
    held.heldWritingChoiceID = uuid(30);
    EXPECT_TRUE(WritingSync::localReview(linked(held), kAccount).keptOnDevice);
    EXPECT_FALSE(WritingSync::localReview(stateWith(std::nullopt), kAccount).keptOnDevice);
    EXPECT_EQ(writingFailureOf([&] { WritingSync::localReview(plain, uuid(2)); }), "sync.wrongAccount");
}

TEST(WritingSyncTest, ARecordReviewRefusesEveryCompetingWritingRecordInOrder)
{
    const SyncRecord record = writingRecord(10, 2);
    // The mutation's own ID stays at 40, so what differs between the cases is the record it
    // touches: 11 competes with the record under review, 10 is that record.
    const auto mutation = [](int recordID) {
        SyncMutation m;
        m.id = uuid(40);
        m.accountID = kAccount;
        m.recordID = uuid(recordID);
        m.kind = kWriting;
        return m;
    };
    struct Case {
        const char* name;
        std::function<void(SyncDeviceState&, WritingPreferenceState&)> arrange;
        std::string expected;
    };
    // The order of the checks matters where two faults meet: with the library off and a corrupt
    // link the answer is sync.disabled, so the scope is tested before the link is read. A deletion
    // blocks even when it names record 10 itself, whereas a pending change of record 10 does not.
    const std::vector<Case> cases {
        { "plain", [](auto&, auto&) { }, "none" },
        { "library off", [](auto& d, auto&) { d.enabledScopes.clear(); }, "sync.disabled" },
        { "link of another account", [](auto&, auto& s) { s = linked(link(std::nullopt, uuid(2))); }, "sync.wrongAccount" },
        { "corrupt link before the checks", [](auto& d, auto& s) {
              d.enabledScopes.clear();
              s = stateWith(bytes("{"));
          }, "sync.disabled" },
        { "two active records", [](auto& d, auto&) {
              d.replica.records.emplace(uuid(10), writingRecord(10, 2));
              d.replica.records.emplace(uuid(11), writingRecord(11, 1));
          }, "sync.conflictPending" },
        { "a deletion of any writing record", [](auto& d, auto&) {
              SyncPrivacyDeletion deletion;
              deletion.id = uuid(50);
              deletion.recordID = uuid(10);
              deletion.kind = kWriting;
              d.privacyDeletions.emplace(deletion.id, deletion);
          }, "sync.conflictPending" },
        { "an adoption of another record", [](auto& d, auto&) {
              SyncRemoteAdoption adoption;
              adoption.id = uuid(60);
              adoption.recordID = uuid(11);
              adoption.kind = kWriting;
              d.remoteAdoptions.emplace(adoption.id, adoption);
          }, "sync.conflictPending" },
        { "a pending change of another record", [&](auto& d, auto&) { d.replica.pending.emplace(uuid(40), mutation(11)); },
          "sync.conflictPending" },
        { "a conflict on another record", [&](auto& d, auto&) { d.replica.conflicts.emplace(uuid(40), mutation(11)); },
          "sync.conflictPending" },
        { "a pending change of this record", [&](auto& d, auto&) { d.replica.pending.emplace(uuid(40), mutation(10)); },
          "none" },
        { "linked to another active record", [](auto&, auto& s) { s = linked(link(writingRecord(11, 1), kAccount, uuid(11))); },
          "sync.conflictPending" },
    };
    // Each case starts from a fresh device and a linked state that pass unchanged, as "plain"
    // shows, so a failure comes from what arrange did.
    for (const Case& c : cases) {
        SyncDeviceState d = device();
        WritingPreferenceState s = linked(link());
        c.arrange(d, s);
        EXPECT_EQ(writingFailureOf([&] { WritingSync::recordReview(s, d, record); }), c.expected) << c.name;
    }
    // A record of another kind gets the same code as a disabled library, even on a device where a
    // writing record passes.
    SyncRecord vocabularyRecord = active(10, 2, vocabulary(QStringLiteral("w")));
    EXPECT_EQ(writingFailureOf([&] { WritingSync::recordReview(linked(link()), device(), vocabularyRecord); }), "sync.disabled");
}

// Members are built in declaration order, and each needs the one before it: the folder gives the
// root, and the root gives the store its place. The store's wait is 0ms, so a lock that is already
// taken is reported at once instead of stalling the test.
class WritingLockTest : public ::testing::Test {
protected:
    WritingLockTest() : root(folder.file(QStringLiteral("org.example.App/WritingPreferences"))), store(root, stateWith(std::nullopt), 0ms) { }

    // Reads at most 1 MiB and has no fallback for an unreadable file, so both tests run withLock
    // once before calling it.
    QByteArray contents() const { return readFileBounded(root + QStringLiteral("/writing.json"), 1 << 20).value(); }

    test::TemporaryFolder folder;
    QString root;
    WritingPreferenceStore store;
};

TEST_F(WritingLockTest, ABodyReadsTheStoredStateAndANestedCallFailsAtOnce)
{
    const auto firstBody = [](WritingPreferenceState& s) {
        s.syncMetadata = WritingSync::encodeLink(link());
        return WritingSync::localReview(s, kAccount);
    };
    const auto first = onWorker([&] { return WritingSync::withLock(store, false, firstBody); });
    EXPECT_TRUE(WritingSync::loadLink(first.state));
    const QByteArray stored = contents();

    // The inner call's failure is caught inside the outer body, so the outer body still returns
    // normally and its change to notes is kept. Without that catch the exception would leave the
    // outer body too.
    const auto nestedBody = [&](WritingPreferenceState& s) {
        s.style = WritingPreferenceStyle::notes;
        return writingFailureOf([&] { WritingSync::withLock(store, false, [](WritingPreferenceState&) { }); });
    };
    const auto nested = onWorker([&] { return WritingSync::withLock(store, false, nestedBody); });
    EXPECT_EQ(nested.value, "writing.unavailable");
    EXPECT_EQ(nested.state.style, WritingPreferenceStyle::notes);

    const auto readBody = [](WritingPreferenceState& s) { return WritingSync::localReview(s, kAccount); };
    // This body changes nothing, so the state it returns shows what the nested run stored. The
    // fingerprint differs from the first one because the style has changed since.
    const auto read = onWorker([&] { return WritingSync::withLock(store, false, readBody); });
    EXPECT_EQ(read.state, nested.state);
    EXPECT_NE(read.value.fingerprint, first.value.fingerprint);
    EXPECT_NE(contents(), stored);
}

TEST_F(WritingLockTest, ALockHeldElsewhereIsUnavailableAndAFailingBodyLeavesTheFile)
{
    onWorker([&] { return WritingSync::withLock(store, false, [](WritingPreferenceState&) { }); });
    const QByteArray stored = contents();
    // Opened without O_CREAT, so the lock file must already exist; the empty body above has run by
    // then.
    FileDescriptor other(::open(QFile::encodeName(root + QStringLiteral("/writing.lock")).constData(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(lockExclusively(other.get(), 0ms));
    {
        const ExclusiveLock held(other.get());
        const auto blocked = [&] {
            return writingFailureOf([&] { WritingSync::withLock(store, false, [](WritingPreferenceState& s) { s.automatic = true; }); });
        };
        EXPECT_EQ(onWorker(blocked), "writing.unavailable");
    }
    // The style is changed before loadLink throws on an object without IDs. The exception passes
    // through withLock, and the unchanged file shows that the half-done state was dropped. Getting
    // writing.corrupt here, not writing.unavailable, also depends on the lock above having been
    // released at the end of its block.
    const auto corrupting = [&] {
        return writingFailureOf([&] {
            WritingSync::withLock(store, false, [](WritingPreferenceState& s) {
                s.style = WritingPreferenceStyle::social;
                WritingSync::loadLink(stateWith(bytes("{}")));
            });
        });
    };
    EXPECT_EQ(onWorker(corrupting), "writing.corrupt");
    EXPECT_EQ(contents(), stored);
}

} // namespace
