#include "sync/links/LibraryApply.h"
#include "LibraryFixtures.h"
#include "sync/links/LibraryCandidates.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using Status = SyncPrivacyReceipt::Status;

const QUuid kAccount = kLibraryAccount;

struct Given {
    LibraryData library;
    SyncDeviceState state = libraryState();
};

struct Applied {
    LibrarySyncOutcome outcome;
    LibraryData library;
};

struct ApplyCase {
    const char* name;
    std::function<Given()> given;
    // Checks what the call left; none when it is to throw `failure`.
    std::function<void(const Given&, const Applied&)> expect;
    std::optional<SyncFailure> failure = std::nullopt;
};

void PrintTo(const ApplyCase& c, std::ostream* out)
{
    *out << c.name;
}

void link(LibraryData& library, const SyncRecord& baseline)
{
    library.localSyncLinks.insert_or_assign(baseline.id, linkOf(kAccount, baseline));
}

PrivacyMarker marker(int record, Status status, qint64 revision, std::optional<bool> kept = std::nullopt)
{
    return { uuid(90 + record), receiptFor(record, status, revision), kept };
}

void expectUnchanged(const Given& given, const Applied& applied)
{
    EXPECT_EQ(applied.outcome, LibrarySyncOutcome {});
    EXPECT_EQ(applied.library, given.library);
}

std::vector<ApplyCase> applyCases()
{
    std::vector<ApplyCase> cases;
    cases.push_back({ "ScopeOff",
        [] {
            Given g;
            g.state = libraryState({ active(1, 1, spokenWord(QStringLiteral("kube"))) });
            g.state.enabledScopes.clear();
            return g;
        },
        {}, SyncFailure::disabled });
    cases.push_back({ "NoLibraryRecords",
        [] {
            Given g;
            g.library.words.push_back(word(5, QStringLiteral("local")));
            g.state = libraryState({ active(1, 1, dictation(QStringLiteral("hello"))) });
            return g;
        },
        expectUnchanged });
    cases.push_back({ "SeventyNewWordsTakeSixtyFourInRevisionOrder",
        [] {
            Given g;
            std::vector<SyncRecord> records;
            // Identifiers run against the revisions, so the order is the revisions'.
            for (int i = 0; i < 70; ++i)
                records.push_back(active(200 - i, i + 1, spokenWord(QStringLiteral("w%1").arg(i))));
            g.state = libraryState(records);
            return g;
        },
        [](const Given&, const Applied& a) {
            EXPECT_EQ(a.outcome.changed, 64);
            ASSERT_EQ(a.library.words.size(), 64u);
            EXPECT_EQ(a.library.words.front().spoken, QStringLiteral("w0"));
            EXPECT_EQ(a.library.words.back().spoken, QStringLiteral("w63"));
            EXPECT_FALSE(itemText(a.library, 200 - 64));
        } });
    cases.push_back({ "ARecordBelowItsBaselineFailsTheWholeCall",
        [] {
            Given g;
            const SyncRecord baseline = active(1, 5, spokenWord(QStringLiteral("kube")));
            g.library.words.push_back(word(1, QStringLiteral("kube")));
            link(g.library, baseline);
            g.state = libraryState({ active(1, 4, spokenWord(QStringLiteral("kube"))),
                active(2, 1, spokenWord(QStringLiteral("first"))) });
            return g;
        },
        {}, SyncFailure::outOfOrder });
    cases.push_back({ "ALocalEditStandsAgainstAServerChange",
        [] {
            Given g;
            g.library.words.push_back(word(1, QStringLiteral("kube"), QStringLiteral("Edited here")));
            link(g.library, active(1, 2, spokenWord(QStringLiteral("kube"), QStringLiteral("Kubernetes"))));
            g.state = libraryState({ active(1, 3, spokenWord(QStringLiteral("kube"), QStringLiteral("K8s"))) });
            return g;
        },
        expectUnchanged });
    cases.push_back({ "AWordRemovedHereIsNotMadeAgain",
        [] {
            Given g;
            const SyncRecord record = active(1, 2, spokenWord(QStringLiteral("kube")));
            link(g.library, record);
            g.state = libraryState({ record });
            return g;
        },
        expectUnchanged });
    cases.push_back({ "ARemoteWordTakesTheKeyOfANeverSyncedLocalWord",
        [] {
            Given g;
            g.library.words.push_back(word(5, QStringLiteral("  Kube ")));
            g.state = libraryState({ active(1, 1, spokenWord(QStringLiteral("kube"), QStringLiteral("Kubernetes"))) });
            return g;
        },
        [](const Given&, const Applied& a) {
            EXPECT_EQ(a.outcome.changed, 1);
            EXPECT_FALSE(itemText(a.library, 5));
            EXPECT_EQ(itemText(a.library, 1), QStringLiteral("kube/Kubernetes"));
        } });
    cases.push_back({ "AKeyFreedEarlierInTheCallTakesALaterRecord",
        [] {
            Given g;
            const SyncRecord renamed = active(1, 1, spokenWord(QStringLiteral("kube")));
            const SyncRecord removed = active(2, 1, spokenWord(QStringLiteral("pod")));
            g.library.words = { word(1, QStringLiteral("kube")), word(2, QStringLiteral("pod")) };
            link(g.library, renamed);
            link(g.library, removed);
            g.state = libraryState({ active(1, 2, spokenWord(QStringLiteral("cube"))),
                deleted(2, 3, spokenWord(QStringLiteral("pod"))), active(3, 4, spokenWord(QStringLiteral("KUBE"))),
                active(4, 5, spokenWord(QStringLiteral("pod"))) });
            return g;
        },
        [](const Given&, const Applied& a) {
            EXPECT_EQ(a.outcome.changed, 4);
            EXPECT_TRUE(a.outcome.conflicts.empty());
            EXPECT_EQ(itemText(a.library, 1), QStringLiteral("cube/Written"));
            EXPECT_FALSE(itemText(a.library, 2));
            EXPECT_EQ(itemText(a.library, 3), QStringLiteral("KUBE/Written"));
            EXPECT_EQ(itemText(a.library, 4), QStringLiteral("pod/Written"));
        } });
    cases.push_back({ "OfTwoSyncedWordsWithOneKeyTheLowerIdentifierStaysWhateverTheRevisions",
        [] {
            Given g;
            const SyncRecord older = active(1, 5, spokenWord(QStringLiteral("kube"), QStringLiteral("Old")));
            const SyncRecord newer = active(2, 2, spokenWord(QStringLiteral("KUBE"), QStringLiteral("New")));
            g.library.words = { word(1, QStringLiteral("kube"), QStringLiteral("Old")),
                word(2, QStringLiteral("KUBE"), QStringLiteral("New")) };
            link(g.library, older);
            link(g.library, newer);
            g.state = libraryState({ older, newer });
            return g;
        },
        [](const Given&, const Applied& a) {
            EXPECT_EQ(itemText(a.library, 1), QStringLiteral("kube/Old"));
            EXPECT_FALSE(itemText(a.library, 2));
            // The newer word's link now stages its removal.
            auto library = a.library;
            const auto staged = LibrarySync::candidates(library, kAccount).candidates;
            ASSERT_FALSE(staged.empty());
            EXPECT_TRUE(staged.front().removed);
            EXPECT_EQ(staged.front().id, uuid(2));
        } });
    cases.push_back({ "ANewLearnedSpellingPastTheLimitIsAConflictAChangeIsNot",
        [] {
            Given g;
            std::vector<SyncRecord> records;
            for (int i = 0; i < 500; ++i) {
                const QString spelling = QStringLiteral("Spell") + QChar(u'a' + i / 26) + QChar(u'a' + i % 26);
                g.library.syncLearnedSpellings.push_back({ uuid(1000 + i), spelling, spelling });
                const SyncRecord baseline = active(1000 + i, 1, learnedSpelling(spelling));
                link(g.library, baseline);
                records.push_back(baseline);
            }
            records.push_back(active(1000, 2, learnedSpelling(QStringLiteral("Renamed"))));
            records.push_back(active(1, 3, learnedSpelling(QStringLiteral("Brandnew"))));
            g.state = libraryState(records);
            return g;
        },
        [](const Given&, const Applied& a) {
            EXPECT_EQ(a.outcome.changed, 1);
            EXPECT_EQ(a.outcome.conflicts, sync::UuidSet { uuid(1) });
            EXPECT_EQ(itemText(a.library, 1000), QStringLiteral("Renamed"));
            EXPECT_EQ(a.library.syncLearnedSpellings.size(), 500u);
        } });
    cases.push_back({ "APurgeUnderAMarkerWaitsForTheItemToGo",
        [] {
            Given g;
            g.library.words.push_back(word(1, QStringLiteral("kube")));
            LibrarySyncLink marked = linkOf(kAccount);
            marked.privacyMarker = marker(1, Status::purged, 3);
            g.library.localSyncLinks.emplace(uuid(1), marked);
            g.state = libraryState({ purged(1, 3) });
            return g;
        },
        [](const Given& g, const Applied& a) {
            EXPECT_EQ(a.outcome.conflicts, sync::UuidSet { uuid(1) });
            EXPECT_EQ(a.library, g.library);
            LibraryData gone = a.library;
            gone.words.clear();
            const LibrarySyncOutcome next = LibrarySync::applyRecords(gone, g.state);
            EXPECT_EQ(next.changed, 1);
            EXPECT_TRUE(gone.localSyncLinks.at(uuid(1)).removedFromDevice);
            EXPECT_EQ(gone.localSyncLinks.at(uuid(1)).privacyMarker, marker(1, Status::purged, 3));
        } });
    for (const auto& [name, record] : { std::pair { "AKeptCopyIgnoresAnActiveRecord",
                                            active(1, 4, spokenWord(QStringLiteral("other"))) },
             std::pair { "AKeptCopyIgnoresADeletedRecord", deleted(1, 4, spokenWord(QStringLiteral("kube"))) },
             std::pair { "AKeptCopyIgnoresAPurgedRecord", purged(1, 4) } }) {
        cases.push_back({ name,
            [record] {
                Given g;
                g.library.words.push_back(word(1, QStringLiteral("kube")));
                LibrarySyncLink kept = linkOf(kAccount);
                kept.privacyMarker = marker(1, Status::deleted, 3, true);
                g.library.localSyncLinks.emplace(uuid(1), kept);
                g.state = libraryState({ record });
                return g;
            },
            expectUnchanged });
    }
    // Kept on this device after its cloud deletion, the copy holds its word here against a
    // newer record of the same word, until the person removes it.
    cases.push_back({ "AKeptCopyKeepsItsWordFromANewRecord",
        [] {
            Given g;
            g.library.words.push_back(word(1, QStringLiteral("kube")));
            LibrarySyncLink kept = linkOf(kAccount);
            kept.privacyMarker = marker(1, Status::deleted, 3, true);
            g.library.localSyncLinks.emplace(uuid(1), kept);
            g.state = libraryState({ deleted(1, 3, spokenWord(QStringLiteral("kube"))),
                active(2, 4, spokenWord(QStringLiteral(" Kube"))) });
            return g;
        },
        expectUnchanged });
    cases.push_back({ "AnAdoptionOrADeletionWaitingIsAConflict",
        [] {
            Given g;
            const SyncRecord adopted = active(1, 2, spokenWord(QStringLiteral("one")));
            const SyncRecord deleting = active(2, 2, spokenWord(QStringLiteral("two")));
            g.state = libraryState({ adopted, deleting });
            g.state.remoteAdoptions.emplace(
                uuid(1), SyncRemoteAdoption { uuid(50), uuid(1), adopted.kind, 2, fingerprintText(), std::nullopt });
            g.state.privacyDeletions.emplace(
                uuid(2), SyncPrivacyDeletion { uuid(51), uuid(2), deleting.kind, 2, std::nullopt });
            return g;
        },
        [](const Given& g, const Applied& a) {
            EXPECT_EQ(a.outcome.conflicts, (sync::UuidSet { uuid(1), uuid(2) }));
            EXPECT_EQ(a.outcome.changed, 0);
            EXPECT_EQ(a.library, g.library);
        } });
    cases.push_back({ "AValueThatMayNotBeSyncedIsAConflictAndThePassGoesOn",
        [] {
            Given g;
            g.state = libraryState({ active(1, 1, learnedSpelling(QStringLiteral("two words"))),
                active(2, 2, spokenWord(QStringLiteral("   "))), active(3, 3, spokenWord(QStringLiteral("fine"))),
                active(4, 4, snippetValue(QStringLiteral("long"), QString(1'100'000, u'x'))) });
            return g;
        },
        [](const Given&, const Applied& a) {
            EXPECT_EQ(a.outcome.conflicts, (sync::UuidSet { uuid(1), uuid(2), uuid(4) }));
            EXPECT_EQ(a.outcome.changed, 1);
            EXPECT_TRUE(itemText(a.library, 3));
        } });
    cases.push_back({ "ADeletedRecordRemovesTheItemAndKeepsTheLink",
        [] {
            Given g;
            g.library.snippets.push_back(snippet(1, QStringLiteral("sig")));
            link(g.library, active(1, 1, snippetValue(QStringLiteral("sig"))));
            g.state = libraryState({ deleted(1, 2, snippetValue(QStringLiteral("sig"))) });
            return g;
        },
        [](const Given&, const Applied& a) {
            EXPECT_EQ(a.outcome.changed, 1);
            EXPECT_FALSE(itemText(a.library, 1));
            EXPECT_EQ(a.library.localSyncLinks.at(uuid(1)).baseline, deleted(1, 2, snippetValue(QStringLiteral("sig"))));
        } });
    return cases;
}

class LibraryApplyTest : public testing::TestWithParam<ApplyCase> { };

TEST_P(LibraryApplyTest, AppliesTheReplicaAsTheRulesSay)
{
    const ApplyCase& c = GetParam();
    const Given given = c.given();
    Applied applied { {}, given.library };
    if (c.failure) {
        EXPECT_EQ(syncFailureOf([&] { (void)LibrarySync::applyRecords(applied.library, given.state); }), c.failure);
        EXPECT_EQ(applied.library, given.library) << "a failed call changes nothing";
        return;
    }
    applied.outcome = LibrarySync::applyRecords(applied.library, given.state);
    c.expect(given, applied);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, LibraryApplyTest, testing::ValuesIn(applyCases()),
    [](const testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

// Two devices each hold their own synced copy of one word, Y on A and X on B: both must keep
// the same one, so that the removals they stage leave that word everywhere. Each device
// judges at its own time, with the revisions it has seen then: B's edit of X in between
// raises its revision past Y's.
struct TieRow {
    const char* name;
    qint64 xOnA, yOnA, xOnB, yOnB;
};

class LibraryApplyTieTest : public testing::TestWithParam<TieRow> { };

TEST_P(LibraryApplyTieTest, TwoDevicesWithOneWordKeepTheSameCopy)
{
    const TieRow& row = GetParam();
    const auto x = [](qint64 revision) {
        return active(1, revision, spokenWord(QStringLiteral("kube"), QStringLiteral("Kube X")));
    };
    const auto y = [](qint64 revision) {
        return active(2, revision, spokenWord(QStringLiteral("Kube"), QStringLiteral("Kube Y")));
    };
    LibraryData a;
    a.words.push_back(word(2, QStringLiteral("Kube"), QStringLiteral("Kube Y")));
    link(a, y(row.yOnA));
    LibraryData b;
    b.words.push_back(word(1, QStringLiteral("kube"), QStringLiteral("Kube X")));
    link(b, x(row.xOnB));
    SyncDeviceState onA = libraryState({ x(row.xOnA), y(row.yOnA) });
    SyncDeviceState onB = libraryState({ x(row.xOnB), y(row.yOnB) });
    (void)LibrarySync::applyRecords(a, onA);
    (void)LibrarySync::applyRecords(b, onB);

    // Each device sends the removals its candidates give; the server marks them deleted.
    SyncDeviceState state = onB;
    qint64 revision = 100;
    for (LibraryData* device : { &a, &b }) {
        for (const LibrarySyncCandidate& candidate : LibrarySync::candidates(*device, kAccount).candidates) {
            if (candidate.removed)
                state.replica.records.insert_or_assign(candidate.id,
                    SyncRecord { candidate.id, candidate.value.kind(), ++revision,
                        SyncRecord::Deleted { candidate.value, 30 } });
        }
    }
    (void)LibrarySync::applyRecords(a, state);
    (void)LibrarySync::applyRecords(b, state);

    for (const LibraryData* device : { &a, &b }) {
        ASSERT_EQ(device->words.size(), 1u);
        EXPECT_EQ(device->words.front().id, uuid(1)) << "the lower identifier keeps the word";
    }
    EXPECT_TRUE(state.replica.records.at(uuid(1)).isActive());
}

INSTANTIATE_TEST_SUITE_P(Revisions, LibraryApplyTieTest,
    testing::Values(TieRow { "equal", 1, 1, 1, 1 }, TieRow { "lower_identifier_newer", 5, 2, 5, 2 },
        TieRow { "crossed_by_an_edit_between_the_two_judgements", 5, 6, 8, 6 }),
    [](const testing::TestParamInfo<TieRow>& info) { return std::string(info.param.name); });

} // namespace
