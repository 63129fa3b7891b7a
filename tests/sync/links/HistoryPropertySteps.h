#pragma once

#include "HistoryFixtures.h"
#include "store/HistorySync.h"

#include <algorithm>
#include <map>
#include <optional>

namespace cantomelle::synctest {

// One random step of the history property tests: a local change, a remote one, or an apply
// (the kinds from `firstApply` on, which each test reads its own way).
struct HistoryStep {
    enum Kind { edit, remove, dictate, put, putLocal, removeRemote, purge, firstApply };
    int kind;
    int id;
    int text;

    QString textValue() const { return QStringLiteral("text %1").arg(text); }
};

// What this device holds that it has not synced: a capture without a link, or whose digest is
// not its link's value digest.
inline std::map<QUuid, CaptureResult> unsentEdits(const LibraryData& library)
{
    std::map<QUuid, CaptureResult> out;
    for (const CaptureResult& capture : library.history) {
        const auto link = library.localHistorySyncLinks.find(capture.id);
        if (link == library.localHistorySyncLinks.end()
            || link->second.valueDigest != HistorySync::dictationDigest(capture))
            out.emplace(capture.id, capture);
    }
    return out;
}

// The user's edit, removal or new dictation in the recent history.
inline void applyLocalStep(LibraryData& library, const HistoryStep& step)
{
    const QUuid id = uuid(step.id);
    const auto captureAt = std::find_if(
        library.history.begin(), library.history.end(), [&](const CaptureResult& c) { return c.id == id; });
    const bool held = captureAt != library.history.end();
    switch (step.kind) {
    case HistoryStep::edit:
        if (held) {
            library.history.edit(std::size_t(captureAt - library.history.begin())).text = step.textValue();
            HistorySync::markEditToSend(library, id);
        }
        break;
    case HistoryStep::remove:
        if (held) {
            library.history.erase(captureAt);
            const auto link = library.localHistorySyncLinks.find(id);
            if (link != library.localHistorySyncLinks.end() && link->second.state == HistorySyncLink::State::active)
                link->second.deleteEverywhere = true;
        }
        break;
    case HistoryStep::dictate:
        if (!held && !library.localHistorySyncLinks.contains(id)) {
            CaptureResult made = capture(step.id);
            made.text = step.textValue();
            library.history.push_back(made);
        }
        break;
    default:
        break;
    }
}

// Another device's put (of `local` for putLocal when given), deletion or the server's purge.
inline void applyRemoteStep(SyncDeviceState& state, const HistoryStep& step, const std::optional<SyncValue>& local)
{
    const QUuid id = uuid(step.id);
    const auto record = state.replica.records.find(id);
    const bool known = record != state.replica.records.end();
    if (known && record->second.isPurged())
        return;
    const qint64 next = known ? record->second.revision + 1 : 1;
    switch (step.kind) {
    case HistoryStep::put:
    case HistoryStep::putLocal: {
        const SyncValue value = step.kind == HistoryStep::putLocal && local ? *local
                                                                           : remoteDictation(step.textValue(), step.text);
        state.replica.records.insert_or_assign(id, dictationRecord(step.id, next, value));
        break;
    }
    case HistoryStep::removeRemote:
        if (known)
            state.replica.records.insert_or_assign(id, deleted(step.id, next, *record->second.value(), double(next)));
        break;
    case HistoryStep::purge:
        if (known)
            state.replica.records.insert_or_assign(id, purged(step.id, next, SyncValue::Kind::dictation));
        break;
    default:
        break;
    }
}

} // namespace cantomelle::synctest
