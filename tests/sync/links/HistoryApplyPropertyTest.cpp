#include "HistoryFixtures.h"
#include "store/HistorySync.h"
#include "support/sync/PropertyCheck.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistoryRecordsApply.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

constexpr int kIds = 4;

struct Step {
    enum Kind { edit, remove, dictate, put, putLocal, removeRemote, purge, applyRecent, applyArchived };
    int kind;
    int id;
    int text;
};

// What this device holds of record `id` that it has not synced: a capture whose digest is not
// its link's value digest.
bool holdsUnsentEdit(const LibraryData& library, const QUuid& id, const CaptureResult& capture)
{
    const auto link = library.localHistorySyncLinks.find(id);
    return link == library.localHistorySyncLinks.end()
        || link->second.valueDigest != HistorySync::dictationDigest(capture);
}

std::map<QUuid, CaptureResult> unsentEdits(const LibraryData& library)
{
    std::map<QUuid, CaptureResult> out;
    for (const CaptureResult& capture : library.history) {
        if (holdsUnsentEdit(library, capture.id, capture))
            out.emplace(capture.id, capture);
    }
    return out;
}

// The archive's row pass stands in here: one capture and its link taken out, applied alone
// and put back.
void applyOneArchived(LibraryData& library, const SyncDeviceState& state, const QUuid& id)
{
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
    for (const CaptureResult& capture : row.history)
        rest.push_back(capture);
    library.history = rest;
    if (const auto link = row.localHistorySyncLinks.find(id); link != row.localHistorySyncLinks.end())
        library.localHistorySyncLinks.insert_or_assign(id, link->second);
}

void runSteps(const std::vector<Step>& steps)
{
    SyncDeviceState state = historyState({});
    LibraryData library;
    sync::UuidSet candidates;
    for (int i = 1; i <= kIds; ++i)
        candidates.insert(uuid(i));
    const HistoryVisibility visibility { {}, {}, 1000 };

    for (const Step& step : steps) {
        const QUuid id = uuid(step.id);
        const QString text = QStringLiteral("text %1").arg(step.text);
        const auto captureAt = std::find_if(
            library.history.begin(), library.history.end(), [&](const CaptureResult& c) { return c.id == id; });
        const CaptureResult* capture = captureAt == library.history.end() ? nullptr : &*captureAt;
        const auto record = state.replica.records.find(id);
        const bool gone = record != state.replica.records.end() && record->second.isPurged();
        const qint64 next = record == state.replica.records.end() ? 1 : record->second.revision + 1;
        switch (step.kind) {
        case Step::edit:
            if (capture) {
                library.history.edit(std::size_t(captureAt - library.history.begin())).text = text;
                HistorySync::markEditToSend(library, id);
            }
            break;
        case Step::remove:
            if (capture) {
                library.history.erase(captureAt);
                const auto link = library.localHistorySyncLinks.find(id);
                if (link != library.localHistorySyncLinks.end() && link->second.state == HistorySyncLink::State::active)
                    link->second.deleteEverywhere = true;
            }
            break;
        case Step::dictate:
            if (!capture && !library.localHistorySyncLinks.contains(id)) {
                CaptureResult made = synctest::capture(step.id);
                made.text = text;
                library.history.push_back(made);
            }
            break;
        case Step::put:
        case Step::putLocal:
            if (!gone) {
                const SyncValue value
                    = step.kind == Step::putLocal && capture ? dictationOf(*capture) : remoteDictation(text, step.text);
                state.replica.records.insert_or_assign(id, dictationRecord(step.id, next, value));
            }
            break;
        case Step::removeRemote:
            if (!gone && record != state.replica.records.end())
                state.replica.records.insert_or_assign(
                    id, deleted(step.id, next, *record->second.value(), double(next)));
            break;
        case Step::purge:
            if (!gone && record != state.replica.records.end())
                state.replica.records.insert_or_assign(id, purged(step.id, next, SyncValue::Kind::dictation));
            break;
        case Step::applyRecent:
        case Step::applyArchived: {
            const std::map<QUuid, CaptureResult> unsent = unsentEdits(library);
            if (step.kind == Step::applyRecent)
                HistorySync::applyRecentRecords(library, state, candidates, {}, visibility);
            else
                applyOneArchived(library, state, id);
            HistorySync::validateLinks(library);
            for (const auto& [editedID, before] : unsent) {
                const auto held = state.replica.records.find(editedID);
                if (held != state.replica.records.end() && held->second.isPurged())
                    continue;
                const auto now = std::find_if(library.history.begin(), library.history.end(),
                    [&](const CaptureResult& c) { return c.id == editedID; });
                RC_ASSERT(now != library.history.end());
                RC_ASSERT(*now == before);
            }
            break;
        }
        }
    }
}

TEST(HistoryApplyPropertyTest, LinksStayValidAndUnsentEditsSurviveAllButPurges)
{
    test::checkProperty(
        [] {
            const auto steps = *rc::gen::container<std::vector<Step>>(rc::gen::construct<Step>(
                rc::gen::inRange(0, 9), rc::gen::inRange(1, kIds + 1), rc::gen::inRange(1, 4)));
            runSteps(steps);
        },
        200);
}

} // namespace
