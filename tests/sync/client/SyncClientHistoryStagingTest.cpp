/*
 * Checks the staging of history edits and removals on a device state held in memory, with no
 * client, server or clock. Each function takes the state, the account and a list, stages what it
 * may as pending mutations and returns how many it staged. An item that must be left alone is
 * skipped and not counted, while history being switched off is a failure for the whole call. The
 * refusals are a table, each row tried as an edit and then as a removal on the same state.
 */
#include "SyncEngineFixture.h"
#include "SyncFixtures.h"
#include "sync/client/SyncClientStaging.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

const QUuid kAccount = uuid(700);
const QUuid kOther = uuid(701);
constexpr int kDictation = 1;
// Above 1, so a row can link to an older revision that is still a valid number.
constexpr qint64 kRevision = 3;

// The smallest state in which staging can succeed: history switched on and one record. Each row
// then spoils a single thing.
SyncDeviceState historyWith(const SyncRecord& record)
{
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    state.enabledScopes.insert(SyncScope::history);
    state.replica.records.emplace(record.id, record);
    return state;
}

SyncDeviceState linkedDictation()
{
    return historyWith(active(kDictation, kRevision, dictation(QStringLiteral("As heard."), 100)));
}

CaptureResult edited(int id, const QString& text)
{
    CaptureResult capture;
    capture.id = uuid(id);
    capture.text = text;
    // The same time as in the linked dictation, so an edit changes the text alone and the staged
    // value can be compared as a whole.
    capture.createdAt = 100;
    return capture;
}

// The defaults describe an edit that would be accepted, so a caller names only the part it wants
// to be wrong.
HistorySync::PendingUpload edit(int id, QUuid account = kAccount, qint64 revision = kRevision,
    const QString& text = QStringLiteral("As corrected."))
{
    return HistorySync::PendingUpload { edited(id, text), account, revision };
}

// One change the staging must leave alone, tried both as a removal and as an edit.
struct Refusal {
    const char* name;
    // A function and not a state, so each row builds its own state when its test runs.
    std::function<SyncDeviceState()> state;
    QUuid account = kAccount;
    qint64 linkRevision = kRevision;
    QString editedText = QStringLiteral("As corrected.");
    // The edit alone is skipped: a removal sends no value and no revision.
    bool editOnly = false;
};

// GoogleTest finds this by name and prints the row's name on a failure instead of its raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* os)
{
    *os << refusal.name;
}

void movePendingToConflicts(SyncDeviceState& state)
{
    // Moves the map node across, keeping its key and mutation. With nothing pending the node is
    // empty and the insert does nothing.
    auto pending = state.replica.pending.extract(uuid(kDictation));
    state.replica.conflicts.insert(std::move(pending));
}

class SyncClientHistoryRefusals : public testing::TestWithParam<Refusal> { };

TEST_P(SyncClientHistoryRefusals, StageNothing)
{
    const Refusal& row = GetParam();
    SyncDeviceState state = row.state();
    const SyncDeviceState before = state;
    EXPECT_EQ(SyncStaging::stageHistoryEdit(state, kAccount,
                  { edit(kDictation, row.account, row.linkRevision, row.editedText) }),
        0);
    // The whole state is compared, so a skipped edit may not leave a trace outside the pending
    // changes either.
    EXPECT_EQ(state, before);
    const int removed
        = SyncStaging::stageHistoryRemoval(state, kAccount, { HistorySync::EverywhereDeletion { uuid(kDictation), row.account } });
    EXPECT_EQ(removed, row.editOnly ? 1 : 0);
    // Three cases meet here. A row for edits only had nothing pending, and its removal now is. The
    // pending row keeps the change it started with. In the others nothing is pending before or
    // after.
    EXPECT_EQ(state.replica.pending.contains(uuid(kDictation)), row.editOnly || before.replica.pending.contains(uuid(kDictation)));
}

// The last two rows concern the edit alone. In RecordMovedOn the edit is linked to revision 2
// while the record is at 3. UnsyncableText gives its length of 7 explicitly, because without it
// the string would end at the zero character and become the ordinary text "Cut".
INSTANTIATE_TEST_SUITE_P(SyncClientHistoryStaging, SyncClientHistoryRefusals,
    testing::Values(Refusal { "AnotherAccountsLink", linkedDictation, kOther },
        Refusal { "NoRecord", [] { return historyWith(active(2, kRevision, dictation(QStringLiteral("x")))); } },
        Refusal { "DeletedRecord", [] { return historyWith(deleted(kDictation, kRevision, dictation(QStringLiteral("x")))); } },
        Refusal { "PurgedRecord", [] { return historyWith(purged(kDictation, kRevision, SyncValue::Kind::dictation)); } },
        Refusal { "ARecordOfAnotherKind",
            [] { return historyWith(active(kDictation, kRevision, vocabulary(QStringLiteral("Kubernetes")))); } },
        Refusal { "PendingChange",
            [] {
                SyncDeviceState state = linkedDictation();
                state.stageDictationEdit(uuid(kDictation), dictation(QStringLiteral("Earlier."), 100), kRevision);
                return state;
            } },
        Refusal { "Conflict",
            [] {
                SyncDeviceState state = linkedDictation();
                // A conflict is a pending change that was refused, so the row stages one in the
                // usual way and then moves it.
                state.stageDictationEdit(uuid(kDictation), dictation(QStringLiteral("Earlier."), 100), kRevision);
                movePendingToConflicts(state);
                return state;
            } },
        Refusal { "RemoteAdoption",
            [] {
                SyncDeviceState state = linkedDictation();
                // The adoption is for revision 4, one past the record: a decision still being
                // carried out blocks both actions.
                state.remoteAdoptions.emplace(uuid(kDictation),
                    SyncRemoteAdoption { uuid(90), uuid(kDictation), SyncValue::Kind::dictation, kRevision + 1 });
                return state;
            } },
        Refusal { "PrivacyDeletion",
            [] {
                SyncDeviceState state = linkedDictation();
                state.privacyDeletions.emplace(uuid(kDictation),
                    SyncPrivacyDeletion { uuid(91), uuid(kDictation), SyncValue::Kind::dictation, kRevision });
                return state;
            } },
        Refusal { "RecordMovedOn", linkedDictation, kAccount, kRevision - 1, QStringLiteral("As corrected."), true },
        Refusal { "UnsyncableText", linkedDictation, kAccount, kRevision, QString::fromUtf16(u"Cut\0off", 7), true }),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(SyncClientHistoryStaging, WithoutHistoryBothAreDisabled)
{
    SyncDeviceState state = linkedDictation();
    // Account, record and link are all still right, so only the missing scope can be the cause. It
    // is thrown, not returned as 0, which lets a caller tell it from having nothing to stage.
    state.enabledScopes.clear();
    EXPECT_EQ(syncFailureOf([&] { SyncStaging::stageHistoryEdit(state, kAccount, { edit(kDictation) }); }),
        SyncFailure::disabled);
    EXPECT_EQ(syncFailureOf([&] {
        SyncStaging::stageHistoryRemoval(state, kAccount, { HistorySync::EverywhereDeletion { uuid(kDictation), kAccount } });
    }),
        SyncFailure::disabled);
}

TEST(SyncClientHistoryStaging, AnEditIsSentAgainstItsLinkedRevisionAndARemovalAsADelete)
{
    SyncDeviceState state = linkedDictation();
    // Revision 7 differs from the first record's 3, which shows where each base comes from: an
    // edit uses the revision in its link, while a removal, which carries none, uses the revision
    // of the record held here.
    state.replica.records.emplace(uuid(2), active(2, 7, dictation(QStringLiteral("Second."), 100)));
    EXPECT_EQ(SyncStaging::stageHistoryEdit(state, kAccount, { edit(kDictation) }), 1);
    EXPECT_EQ(SyncStaging::stageHistoryRemoval(state, kAccount, { HistorySync::EverywhereDeletion { uuid(2), kAccount } }), 1);

    const SyncMutation& put = state.replica.pending.at(uuid(kDictation));
    EXPECT_EQ(put.baseRevision, kRevision);
    ASSERT_TRUE(std::holds_alternative<SyncMutation::Put>(put.action));
    EXPECT_EQ(std::get<SyncMutation::Put>(put.action).value, dictation(QStringLiteral("As corrected."), 100));
    const SyncMutation& removal = state.replica.pending.at(uuid(2));
    EXPECT_TRUE(std::holds_alternative<SyncMutation::Delete>(removal.action));
    EXPECT_EQ(removal.baseRevision, 7);
    EXPECT_FALSE(state.history.enrolled.contains(uuid(kDictation))) << "an edit enrols nothing";
}

TEST(SyncClientHistoryStaging, OneUpdateStagesAtMost64AndTheNextTheRest)
{
    SyncDeviceState edits = SyncDeviceState::init(kAccount);
    edits.enabledScopes.insert(SyncScope::history);
    // Edits and removals get separate states, since a record with a pending edit would refuse its
    // removal.
    SyncDeviceState removals = edits;
    std::vector<HistorySync::PendingUpload> edited;
    std::vector<HistorySync::EverywhereDeletion> removed;
    for (int i = 1; i <= 70; ++i) {
        const SyncRecord record = active(i, kRevision, dictation(QStringLiteral("Heard %1.").arg(i), 100));
        edits.replica.records.emplace(record.id, record);
        removals.replica.records.emplace(record.id, record);
        edited.push_back(edit(i));
        removed.push_back({ uuid(i), kAccount });
    }
    // The same 70 items are offered each time. The first call stages 64; the second skips those as
    // already pending and stages the other 6; the third finds nothing left. Skipped items must not
    // use up the limit, or the last 6 would never be staged.
    for (const int expected : { 64, 6, 0 }) {
        EXPECT_EQ(SyncStaging::stageHistoryEdit(edits, kAccount, edited), expected);
        EXPECT_EQ(SyncStaging::stageHistoryRemoval(removals, kAccount, removed), expected);
    }
}

} // namespace
