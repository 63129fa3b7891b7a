/*
 * Runs random sequences of local edits, remote changes and apply passes over a few captures and
 * checks two rules after each pass: the links stay valid, and edits not yet sent survive unless
 * the record was purged. One kind of pass works on the whole library, the other on a single
 * capture taken out as the archive would do it. State and library carry over from step to step, so
 * a failure can depend on the order of earlier steps.
 */
#include "HistoryPropertySteps.h"
#include "support/sync/PropertyCheck.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistoryLocalReview.h"
#include "sync/links/HistoryRecordsApply.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

constexpr int kIds = 4;
// Step kinds below firstApply change the data; this one and the next apply records. runSteps
// relies on that split and on these two being the highest kinds.
constexpr int kApplyRecent = HistoryStep::firstApply;
constexpr int kApplyArchived = HistoryStep::firstApply + 1;

// The archive's row pass stands in here: one capture and its link taken out, applied alone
// and put back.
void applyOneArchived(LibraryData& library, const SyncDeviceState& state, const QUuid& id)
{
    // The pass gets a library with at most one capture and one link, so it cannot lean on
    // neighbouring captures.
    LibraryData row;
    SharedList<CaptureResult> rest = library.history;
    rest.eraseIf([&](const CaptureResult& c) { return c.id == id; });
    for (const CaptureResult& capture : library.history) {
        if (capture.id == id)
            row.history.push_back(capture);
    }
    if (const auto link = library.localHistorySyncLinks.find(id); link != library.localHistorySyncLinks.end())
        row.localHistorySyncLinks.insert(*link);
    const HistorySync::KeepTest keep = [](const CaptureResult&) { return true; };
    HistorySync::applyArchiveRecords(row, state, sync::UuidSet { id }, {}, keep);
    // Put back at the end of the list, so this step does not keep the order of captures; the
    // checks look captures up by id and do not depend on position.
    for (const CaptureResult& capture : row.history)
        rest.push_back(capture);
    library.history = rest;
    if (const auto link = row.localHistorySyncLinks.find(id); link != row.localHistorySyncLinks.end())
        library.localHistorySyncLinks.insert_or_assign(id, link->second);
}

// Starts with an empty state and library for each sequence. All ids that a step can name are
// candidates, so a recent pass is free to touch any of them.
void runSteps(const std::vector<HistoryStep>& steps)
{
    SyncDeviceState state = historyState({});
    LibraryData library;
    sync::UuidSet candidates;
    for (int i = 1; i <= kIds; ++i)
        candidates.insert(uuid(i));
    const HistoryVisibility visibility { {}, {}, 1000 };

    for (const HistoryStep& step : steps) {
        if (step.kind < HistoryStep::firstApply) {
            const CaptureResult* capture = HistorySync::firstCapture(library, uuid(step.id));
            // The value is copied before the local step runs, because that step may change or
            // remove the capture the pointer refers to. The remote step thus gets the local
            // content from before the edit.
            const std::optional<SyncValue> local = capture ? std::optional(dictationOf(*capture)) : std::nullopt;
            applyLocalStep(library, step);
            applyRemoteStep(state, step, local);
            continue;
        }
        // Taken just before the pass, so each later comparison shows what this one pass did and
        // not what earlier steps did.
        const std::map<QUuid, CaptureResult> unsent = unsentEdits(library);
        if (step.kind == kApplyRecent)
            HistorySync::applyRecentRecords(library, state, candidates, {}, visibility);
        else
            applyOneArchived(library, state, uuid(step.id));
        HistorySync::validateLinks(library);
        for (const auto& [editedID, before] : unsent) {
            const auto held = state.replica.records.find(editedID);
            // A purge is the one remote change allowed to take away an unsent edit. A deleted or
            // newer record is not, so those go on to the assertions.
            if (held != state.replica.records.end() && held->second.isPurged())
                continue;
            const CaptureResult* now = HistorySync::firstCapture(library, editedID);
            RC_ASSERT(now != nullptr);
            RC_ASSERT(*now == before);
        }
    }
}

TEST(HistoryApplyPropertyTest, LinksStayValidAndUnsentEditsSurviveAllButPurges)
{
    test::checkProperty(
        [] {
            // inRange leaves out its upper bound, hence the + 1: kinds run from 0 to
            // kApplyArchived, ids from 1 to 4, and the last number from 1 to 3.
            const auto steps = *rc::gen::container<std::vector<HistoryStep>>(rc::gen::construct<HistoryStep>(
                rc::gen::inRange(0, kApplyArchived + 1), rc::gen::inRange(1, kIds + 1), rc::gen::inRange(1, 4)));
            runSteps(steps);
        },
        200);
}

} // namespace
