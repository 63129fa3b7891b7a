/*
 * Plays random step sequences against a device whose history is split between a recent library and
 * a real archive file, and checks what survives. Steps below kApply change the local and remote
 * sides, and the rest run both history passes over the shared SyncDeviceState. Before a pass
 * runSteps notes the captures with unsent edits, and afterwards it expects each one unchanged
 * unless its record was purged. A new Device is built for each sequence, so nothing carries over
 * between runs.
 */
#include "ArchiveFixture.h"
#include "HistoryPropertySteps.h"
#include "support/sync/PropertyCheck.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistoryLocalReview.h"
#include "sync/links/HistoryRecordsApply.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// Records 1 and 2 belong to dictations of the imported archive, included in sync; 3 and 4 to
// the recent history.
constexpr int kArchived = 2;
constexpr int kIds = 4;

// Splits the step kinds: lower values edit one record, while this value runs a pass over all of
// them and ignores the step's id.
constexpr int kApply = HistoryStep::firstApply;

bool isArchivedID(const QUuid& id)
{
    for (int n = 1; n <= kArchived; ++n) {
        if (id == uuid(n))
            return true;
    }
    return false;
}

const ArchiveSync::IsVisible kShowsAll = [](const CaptureResult&) { return true; };

// A device whose history lives partly in a real archive file.
class Device {
public:
    // Sets up records 1 and 2 as enrolled and tracked but not yet linked: their rows carry an
    // origin, a NULL baseline and removed 0. A pass therefore starts from a capture that has no
    // link to compare with.
    Device()
    {
        std::vector<CaptureResult> imported;
        for (int n = 1; n <= kArchived; ++n) {
            imported.push_back(capture(n, std::nullopt));
            state.history.enrolled.insert(uuid(n));
        }
        wait(archive.insert(std::move(imported)));
        const QByteArray origin = JsonWriter::writeOrThrow(selectedOrigin().toJson());
        // The insert runs inside a sync transaction because that is what makes the history_sync
        // table. The body borrows origin by reference, which holds because wait returns only after
        // the task is done.
        wait(archive.syncTransaction(true, [&](SQLite::Database& db) {
            SQLite::Statement add(db, "INSERT INTO history_sync(id,origin,baseline,removed) VALUES(?,?,NULL,0)");
            for (int n = 1; n <= kArchived; ++n) {
                add.bind(1, textOf(uuid(n)));
                add.bind(2, origin.constData(), int(origin.size()));
                add.exec();
                // SQLite refuses new bindings on a statement that has been stepped, so it is reset
                // before the next id is bound.
                add.reset();
            }
        }));
    }

    // The archive's capture and link of every record it still tracks.
    LibraryData archived()
    {
        return wait(archive.syncTransaction(false, [](SQLite::Database& db) {
            LibraryData all;
            for (int n = 1; n <= kArchived; ++n) {
                const LibraryData one = ArchiveSync::loadCapture(db, uuid(n), ArchiveSync::loadMetadata(db, uuid(n)));
                for (const CaptureResult& c : one.history)
                    all.history.push_back(c);
                all.localHistorySyncLinks.insert(one.localHistorySyncLinks.begin(), one.localHistorySyncLinks.end());
            }
            return all;
        }));
    }

    // The store's history step: the archive's pass, then the recent history for the records
    // the archive does not track.
    void applyBoth()
    {
        // The order matters: the archive's pass runs first, and the tracked ids are read after it,
        // so the recent pass gets only the records the archive leaves over. With records 1 to 4
        // and rows for 1 and 2, remaining is 3 and 4.
        std::set<QUuid> recordIDs;
        for (const auto& [id, record] : state.replica.records)
            recordIDs.insert(id);
        std::set<QUuid> recentIDs;
        for (const CaptureResult& c : library.history)
            recentIDs.insert(c.id);
        // recentIDs lets the archive see which records also have a recent capture, which it
        // reports as conflicts and does not change.
        wait(ArchiveSync::applyHistoryRecords(archive, state, recentIDs, kShowsAll));
        const std::set<QUuid> tracked = wait(archive.syncTransaction(
            false, [&](SQLite::Database& db) { return ArchiveSync::syncedIDs(db, recordIDs); }));
        // Asks for captures, not sync rows, so an archived capture without a row is still reported
        // to the recent pass.
        const std::set<QUuid> inArchive = wait(archive.existingIDs(recordIDs));
        sync::UuidSet remaining;
        for (const QUuid& id : recordIDs) {
            if (!tracked.contains(id))
                remaining.insert(id);
        }
        HistorySync::applyRecentRecords(library, state, remaining, sync::UuidSet(inArchive.begin(), inArchive.end()),
            HistoryVisibility { {}, {}, 1000 });
    }

    template <class T> static T wait(QCoro::Task<T>&& task) { return test::waitFor(task); }

    // Declared before archive, whose initializer takes its path from here. Members are destroyed
    // in reverse order, so the archive goes before its folder does.
    test::TemporaryFolder folder;
    ImportedHistory archive { folder.file(QStringLiteral("imported-history.sqlite")) };
    SyncDeviceState state = historyState({});
    LibraryData library;
};

void runSteps(const std::vector<HistoryStep>& steps)
{
    Device device;
    for (const HistoryStep& step : steps) {
        const QUuid id = uuid(step.id);
        if (step.kind < kApply && isArchivedID(id)) {
            // The archive holds these: no edits or new dictations there, only its own removal.
            const LibraryData held = device.archived();
            // Looked up before the removal below, so the remote step still gets the dictation as
            // it was. The pointer is null once the capture has been removed by an earlier step,
            // and the remote step then gets no value.
            const CaptureResult* capture = HistorySync::firstCapture(held, id);
            if (step.kind == HistoryStep::remove)
                (void)Device::wait(device.archive.remove(id, std::nullopt));
            applyRemoteStep(device.state, step, capture ? std::optional(dictationOf(*capture)) : std::nullopt);
            continue;
        }
        if (step.kind < kApply) {
            const CaptureResult* capture = HistorySync::firstCapture(device.library, id);
            // Copied out before applyLocalStep changes the library the pointer came from; the
            // remote step needs the value from before the edit.
            const std::optional<SyncValue> local = capture ? std::optional(dictationOf(*capture)) : std::nullopt;
            applyLocalStep(device.library, step);
            applyRemoteStep(device.state, step, local);
            continue;
        }
        std::map<QUuid, CaptureResult> unsent = unsentEdits(device.library);
        // Taken before the pass, since the pass may change the links that tell which edits are
        // unsent. merge keeps the entry already present, so a recent capture would win over an
        // archived one with the same id.
        unsent.merge(unsentEdits(device.archived()));
        device.applyBoth();
        HistorySync::validateLinks(device.library);
        // Every row's link is checked again as it is loaded.
        const LibraryData archived = device.archived();
        for (const auto& [editedID, before] : unsent) {
            const auto record = device.state.replica.records.find(editedID);
            // A purge may take even an unsent edit, so these records are left out of the check.
            if (record != device.state.replica.records.end() && record->second.isPurged())
                continue;
            // The id alone decides where to look, so a capture that moved to the other store
            // counts as lost.
            const CaptureResult* now
                = HistorySync::firstCapture(isArchivedID(editedID) ? archived : device.library, editedID);
            RC_ASSERT(now != nullptr);
            // Compares the whole capture, so a change to something other than its text fails as
            // well.
            RC_ASSERT(*now == before);
        }
    }
}

TEST(ArchiveApplyPropertyTest, LinksStayValidAndUnsentArchivedCapturesSurviveAllButPurges)
{
    test::checkProperty(
        [] {
            const int length = *rc::gen::inRange(1, 12);
            // The upper bounds of inRange are exclusive: sequences have 1 to 11 steps, kinds run
            // from 0 to kApply itself, ids from 1 to 4 and the last value from 1 to 3.
            const auto steps = *rc::gen::container<std::vector<HistoryStep>>(std::size_t(length),
                rc::gen::construct<HistoryStep>(
                    rc::gen::inRange(0, kApply + 1), rc::gen::inRange(1, kIds + 1), rc::gen::inRange(1, 4)));
            runSteps(steps);
        },
        25);
}

} // namespace
