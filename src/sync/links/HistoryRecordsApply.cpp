/*
 * Carries the replica's dictation records over to the library's captures and links. A pass takes
 * the candidate records in identifier order, decides for each whether to skip it, report a
 * conflict or count a change, and gathers new captures and links in maps while the library stays
 * untouched. finishInto then writes those maps, so it has to follow a run that did not throw. The
 * entry points differ in whether links and state were checked beforehand or are checked along the
 * way, which lets one walk serve both purposes.
 */
#include "sync/links/HistoryRecordsApply.h"

#include "runtime/FetchAhead.h"
#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistoryOrder.h"
#include "sync/links/HistoryStateSlice.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>
#include <vector>

namespace cantomelle::HistorySync {

namespace {

// Counts changes alone; skipped records and conflicts do not use it up.
constexpr int kMostChangesPerCall = 64;

using Link = HistorySyncLink;

void fetchText(const QString& text)
{
    fetchBytes(text.constData(), std::size_t(text.size()) * sizeof(QChar));
}

// From where the block begins, without reading its size: most dictations' bytes fit, and a
// longer text's first lines start the hardware's own fetching.
void fetchText(const StoredText& text)
{
    fetchBytes(text.held(), 192);
}

// The captures by identifier, looked up without copying any. Records come in identifier
// order, as the index is sorted, so the entry after the last one looked at is tried first.
class CaptureIndex {
    using Entry = std::pair<QUuid, const CaptureResult*>;
    using Entries = std::vector<Entry>;

public:
    explicit CaptureIndex(const SharedList<CaptureResult>& history)
        : m_entries(sortedEntries(history)), m_next(m_entries.begin()),
          m_ahead(m_next, m_entries.end(), fetchCapture, fetchTexts)
    {
    }

    // Equal identifiers are neighbours in the sorted index, so one pass over adjacent pairs finds
    // them.
    bool hasDuplicates() const
    {
        return std::adjacent_find(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.first == b.first;
        }) != m_entries.end();
    }

    // A hit moves on to the next entry; a miss leaves the position at the next greater one. With
    // entries 1 and 4, asking for 2 searches and stops at 4, and asking for 4 afterwards hits
    // without a search.
    const CaptureResult* find(const QUuid& id)
    {
        if (m_next == m_entries.end() || m_next->first != id) {
            m_next = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                [](const Entry& entry, const QUuid& key) { return sync::UuidOrder {}(entry.first, key); });
            m_ahead.restart(m_next);
        }
        if (m_next == m_entries.end() || m_next->first != id)
            return nullptr;
        m_ahead.step();
        return (m_next++)->second;
    }

private:
    // The entries point into the history itself, which must stay in place and unchanged while the
    // index is used.
    static Entries sortedEntries(const SharedList<CaptureResult>& history)
    {
        Entries entries;
        entries.reserve(history.size());
        for (const CaptureResult& capture : history)
            entries.emplace_back(capture.id, &capture);
        std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return sync::UuidOrder {}(a.first, b.first); });
        return entries;
    }

    static void fetchCapture(const Entries::const_iterator& entry) { fetchBytes(entry->second, sizeof(CaptureResult)); }

    static void fetchTexts(const Entries::const_iterator& entry)
    {
        fetchText(entry->second->text);
        // An original held as steps rebuilds from the text just fetched.
        if (entry->second->originalText)
            fetchBytes(entry->second->originalText.storage(), 64);
    }

    // Declared before the iterators because they are initialised from it, and const so that
    // nothing can invalidate them later.
    const Entries m_entries;
    Entries::const_iterator m_next;
    FetchAhead<Entries::const_iterator> m_ahead;
};

// The links by identifier. For identifiers of one variant the map's order is the records',
// so the entry after the last one looked at is tried before a search.
class LinkCursor {
    using Links = std::map<QUuid, HistorySyncLink>;

public:
    explicit LinkCursor(const Links& links)
        : m_links(links), m_next(links.begin()), m_ahead(m_next, links.end(), fetchTreeEntry, fetchDigests)
    {
    }

    const HistorySyncLink* find(const QUuid& id)
    {
        // Where the map's order differs from the records', this comparison fails and the search
        // finds the link all the same, so the order affects speed and not the result.
        if (m_next == m_links.end() || m_next->first != id) {
            m_next = m_links.lower_bound(id);
            m_ahead.restart(m_next);
        }
        if (m_next == m_links.end() || m_next->first != id)
            return nullptr;
        m_ahead.step();
        return &(m_next++)->second;
    }

private:
    static void fetchDigests(const Links::const_iterator& at)
    {
        fetchText(at->second.recordDigest);
        if (at->second.valueDigest)
            fetchText(*at->second.valueDigest);
    }

    const Links& m_links;
    Links::const_iterator m_next;
    FetchAhead<Links::const_iterator> m_ahead;
};

// Whether the capture would be written byte for byte as the value: its local digest is then
// the value's, with no hashing, and setting the value's fields on it changes nothing.
bool holdsValue(const CaptureResult& capture, const SyncValue::Dictation& value)
{
    // The time is compared by its bits, since the digest depends on the bytes: for floating-point
    // values == would call 0.0 and -0.0 equal although their bytes differ.
    return capture.text == value.text && capture.originalText.has_value() == value.originalText.has_value()
        && (!capture.originalText || capture.originalText == *value.originalText)
        && std::bit_cast<quint64>(capture.createdAt) == std::bit_cast<quint64>(value.createdAt);
}

// True when the capture has no edit since the last sync. Without a link or a value digest there is
// no baseline, which counts as not matching.
bool linkMatchesLocal(const Link* link, const QString& local)
{
    return link && link->valueDigest && *link->valueDigest == local;
}

// A null pointer and an empty optional both mean no capture and are therefore equal.
bool sameCapture(const CaptureResult* a, const std::optional<CaptureResult>& b)
{
    return a ? b && *a == *b : !b;
}

// With done the pass checks nothing and relies on its caller having done so.
enum class LinkChecks { done, whileVisiting };
enum class RecordChecks { done, whileWalking };

// One walk over an unchanging library. It keeps references to its arguments, which must outlive
// it, and serves a single run, because changes and outcome add up in its members.
class RecordsPass {
public:
    RecordsPass(const LibraryData& library, const SyncDeviceState& state, const sync::UuidSet& candidates,
        const sync::UuidSet& archived, const KeepTest& keep, LinkChecks checks,
        RecordChecks recordChecks = RecordChecks::done)
        : m_library(library), m_state(state), m_candidates(candidates), m_archived(archived), m_keep(keep),
          m_account(state.accountID()), m_captures(library.history), m_links(library.localHistorySyncLinks),
          m_checksLinks(checks == LinkChecks::whileVisiting),
          m_checksRecords(recordChecks == RecordChecks::whileWalking)
    {
    }

    bool hasDuplicateCaptures() const { return m_captures.hasDuplicates(); }

    // The links no visited record found.
    void checkUnvisitedLinks()
    {
        const auto& links = m_library.localHistorySyncLinks;
        // A visited record adds its link once, so equal sizes mean that no link is left to check.
        if (!m_checksLinks || m_checkedLinks.size() == links.size())
            return;
        // Sorted by address, merely to allow the binary search below.
        std::sort(m_checkedLinks.begin(), m_checkedLinks.end());
        for (const auto& [id, link] : links) {
            if (!std::binary_search(m_checkedLinks.begin(), m_checkedLinks.end(), &link))
                validateLink(id, link);
        }
    }

    LibrarySyncOutcome run()
    {
        // Both are ordered by identifier text; a few candidates (the archive's one per call)
        // are looked up rather than walked to.
        const auto& records = m_state.replica.records;
        // The same comparison as in checksSlice, and the two must stay alike: the lookup branch
        // checks no records, so a pass asked to check them while walking has to end up in the
        // other one.
        if (m_candidates.size() < records.size()) {
            for (const QUuid& id : m_candidates) {
                const auto record = records.find(id);
                if (record != records.end() && !visit(record->second))
                    break;
            }
        } else {
            auto candidate = m_candidates.begin();
            FetchAhead<Candidates::const_iterator> candidatesAhead(
                candidate, m_candidates.end(), fetchTreeEntry, fetchNothing);
            auto at = records.begin();
            FetchAhead<Records::const_iterator> recordsAhead(at, records.end(), fetchTreeEntry, fetchRecordTexts);
            for (; at != records.end(); ++at, recordsAhead.step()) {
                const auto& [id, record] = *at;
                // Applies to each record the walk reaches, candidate or not, and comes before
                // visit reads it.
                if (m_checksRecords)
                    SyncReplica::validateRecord(id, record);
                // Drops candidates that have no record. With candidates B, D and records A, C, D,
                // nothing moves at A, B is dropped at C, and D meets D.
                while (candidate != m_candidates.end() && sync::UuidOrder {}(*candidate, id)) {
                    ++candidate;
                    candidatesAhead.step();
                }
                if (candidate == m_candidates.end())
                    break;
                if (*candidate == id && !visit(record))
                    break;
            }
            // The walk ended early at a record it had already checked, so the remaining ones start
            // one further on.
            if (m_checksRecords && at != records.end()) {
                for (++at; at != records.end(); ++at)
                    SyncReplica::validateRecord(at->first, at->second);
            }
        }
        return m_outcome;
    }

    // Unchanged captures keep sharing their records.
    void finishInto(LibraryData& library) const
    {
        SharedList<CaptureResult> history = m_library.history;
        // Changed captures are taken out first, and those that still have a value return below. A
        // pass that only adds captures needs no erasing.
        if (m_replacesCaptures)
            history.eraseIf([&](const CaptureResult& capture) { return m_captureChanges.contains(capture.id); });
        // Each capture kept goes in at its place, so an ordered history needs no sort.
        for (const auto& [id, capture] : m_captureChanges) {
            if (capture)
                history.insert(std::upper_bound(history.begin(), history.end(), *capture, newerFirst), *capture);
        }
        // A history that was out of order before the pass may still be so after the insertions,
        // and is then sorted as a whole.
        if (!std::is_sorted(history.begin(), history.end(), newerFirst))
            sortNewestFirst(history);
        // Both callers pass the library the pass was built on, so the capture index points at
        // replaced data from here on and must not be used again.
        library.history = std::move(history);
        for (const auto& [id, link] : m_linkChanges)
            library.localHistorySyncLinks.insert_or_assign(id, link);
    }

private:
    // A skip leaves no trace, a conflict is reported by identifier, and a count uses up one of the
    // call's changes.
    enum class Outcome { skip, conflict, count };
    using Records = decltype(SyncReplica::records);
    using Candidates = sync::UuidSet;

    static void fetchRecordTexts(const Records::const_iterator& at)
    {
        const SyncValue* value = at->second.value();
        const auto* dictation = value ? std::get_if<SyncValue::Dictation>(&value->payload()) : nullptr;
        if (!dictation)
            return;
        fetchText(dictation->text);
        if (dictation->originalText)
            fetchText(*dictation->originalText);
    }

    // False once the call's changes are used up.
    bool visit(const SyncRecord& record)
    {
        if (record.kind != SyncValue::Kind::dictation)
            return true;
        // Asked before the work: after 64 changes the next dictation ends the run, even if it
        // would have been skipped. Other kinds of record have already passed by.
        if (m_outcome.changed == kMostChangesPerCall)
            return false;
        applyRecord(record);
        return true;
    }

    void applyRecord(const SyncRecord& record)
    {
        const Link* link = m_links.find(record.id);
        // Mostly the link's own digests: equal, they need no character check.
        Link baseline = linkDigests(record, m_account);
        if (link && m_checksLinks) {
            validateLink(record.id, *link, &baseline);
            // Remembers which links were checked, so that checkUnvisitedLinks can check the
            // others.
            m_checkedLinks.push_back(link);
        }
        const CaptureResult* capture = m_captures.find(record.id);
        switch (decide(record, link, capture, std::move(baseline))) {
        case Outcome::skip:
            break;
        case Outcome::conflict:
            m_outcome.conflicts.insert(record.id);
            break;
        case Outcome::count:
            ++m_outcome.changed;
            break;
        }
    }

    // The order of the checks matters: first whose the record is, then whether its revision fits
    // the link, then what is unsettled on this device, and last what the record says. A failure,
    // unlike a conflict, ends the whole pass.
    Outcome decide(const SyncRecord& record, const Link* link, const CaptureResult* capture, Link baseline)
    {
        const QUuid& id = record.id;
        if (link && link->accountID != m_account)
            return Outcome::skip;
        if (link && link->privacyMarker && link->privacyMarker->keptLocalCopy == true)
            return Outcome::skip;
        // Two kinds of absence: a null pointer means no capture, while an empty value behind it
        // means a capture without an origin, which is reported and never overwritten.
        const SharedOptional<CaptureSyncOrigin>* origin = capture ? &capture->localSyncOrigin : nullptr;
        if (origin && *origin && (*origin)->accountID != m_account)
            return Outcome::skip;
        if (origin && *origin && (*origin)->source == CaptureSyncOrigin::Source::selectedHistory
            && !m_state.history.enrolled.contains(id))
            return Outcome::conflict;
        if (origin && !*origin)
            return Outcome::conflict;

        // Carried over so that the later comparisons with the old link see only what the record
        // changes, and so that replacing the link does not lose it.
        baseline.appliedDecisionID = link ? link->appliedDecisionID : std::nullopt;
        if (link && link->privacyMarker && !link->privacyMarker->isSatisfied(record))
            return Outcome::conflict;
        // With the link at revision 7, a record at 6 is out of order, one at 7 must have the same
        // digest, and one at 8 goes on.
        if (link && record.revision < link->revision)
            fail(SyncFailure::outOfOrder);
        if (link && record.revision == link->revision && link->recordDigest != baseline.recordDigest)
            fail(SyncFailure::inconsistentRevision);

        const auto deletion = m_state.privacyDeletions.find(id);
        // An answered deletion is for applyPrivacy to carry out, with its own checks, so even a
        // purge waits for it here. A notFound receipt does not count as an answer.
        const bool deletionAnswered = deletion != m_state.privacyDeletions.end() && deletion->second.receipt
            && (deletion->second.receipt->status == SyncPrivacyReceipt::Status::deleted
                || deletion->second.receipt->status == SyncPrivacyReceipt::Status::purged);
        if (deletionAnswered)
            return Outcome::conflict;
        // Comes before the checks for adoption, archive, cleanup and pending changes, so none of
        // those holds a purge back.
        if (record.isPurged())
            return applyPurge(id, link, capture, std::move(baseline));
        if (m_state.remoteAdoptions.contains(id) || deletion != m_state.privacyDeletions.end()
            || m_archived.contains(id))
            return Outcome::conflict;
        if (link && link->removedFromDevice)
            return Outcome::skip;
        // The capture has gone from the history although its link is active. That is noted in the
        // link instead of bringing the text back, and later passes skip the record above. The link
        // keeps its old revision.
        if (link && link->state == Link::State::active && !capture) {
            Link removed = *link;
            removed.removedFromDevice = true;
            m_linkChanges.insert_or_assign(id, std::move(removed));
            return Outcome::count;
        }
        if (capture && capture->cleanupState == QStringLiteral("pending"))
            return Outcome::conflict;
        if (m_state.replica.pending.contains(id) || m_state.replica.conflicts.contains(id))
            return Outcome::conflict;
        // Purged records have returned above, so one that is not active is treated as a deletion.
        if (const auto* active = std::get_if<SyncRecord::Active>(&record.state))
            return applyActive(id, active->value, link, capture, std::move(baseline));
        return applyDeletion(id, link, capture, std::move(baseline));
    }

    // The capture is not compared with the baseline, unlike in applyDeletion, so an edited one is
    // removed too. Only a capture whose link has a privacy marker is reported instead.
    Outcome applyPurge(const QUuid& id, const Link* link, const CaptureResult* capture, Link baseline)
    {
        if (link && link->privacyMarker && capture)
            return Outcome::conflict;
        if (!link && !capture)
            return Outcome::skip;
        baseline.removedFromDevice = true;
        baseline.privacyMarker = link ? link->privacyMarker : std::nullopt;
        // The baseline is complete by now, so a purge that was applied before compares equal and
        // uses up no change.
        if (link && *link == baseline && !capture)
            return Outcome::skip;
        return replace(id, capture, std::nullopt, std::move(baseline));
    }

    Outcome applyDeletion(const QUuid& id, const Link* link, const CaptureResult* capture, Link baseline)
    {
        baseline.privacyMarker = link ? link->privacyMarker : std::nullopt;
        // No link is created just to remember a deletion of something this device does not hold.
        if (!link && !capture)
            return Outcome::skip;
        // An unsent local edit, or a capture that was never synced, is not deleted.
        if (capture && !linkMatchesLocal(link, dictationDigest(*capture)))
            return Outcome::conflict;
        if (link && *link == baseline && !capture)
            return Outcome::skip;
        return replace(id, capture, std::nullopt, std::move(baseline));
    }

    // Weighs three digests: the record's, the link's baseline and the capture's own. With baseline
    // A and record B, a capture at A is unedited and takes B, one at B already agrees and only the
    // link moves on, and one at C has its own edit and is a conflict.
    Outcome applyActive(
        const QUuid& id, const SyncValue& value, const Link* link, const CaptureResult* capture, Link baseline)
    {
        const auto* dictation = std::get_if<SyncValue::Dictation>(&value.payload());
        if (!dictation || dictation->text.trimmed().isEmpty())
            return Outcome::conflict;
        try {
            // Only this kind of failure makes the record a conflict; any other ends the pass.
            value.validate();
        } catch (const SyncHTTPFailureError&) {
            return Outcome::conflict;
        }
        // A reference into the baseline, which may therefore be moved away only after the last
        // comparison with it.
        const QString& remote = *baseline.valueDigest;
        const bool heldAlready = capture && holdsValue(*capture, *dictation);
        std::optional<QString> local;
        if (capture) {
            local = heldAlready ? remote : dictationDigest(*capture);
            if (*local != remote && !linkMatchesLocal(link, *local))
                return Outcome::conflict;
        } else if (link && link->valueDigest) {
            // An active link without its capture was settled in decide, so this concerns a link in
            // another state that still has a value digest.
            return Outcome::conflict;
        }
        // Most records of a pass: the capture stays as it is, kept or hidden.
        if (heldAlready && capture->localSyncOrigin) {
            // A capture the test turns down leaves the history, and its link records that, so
            // later passes do not bring it back.
            const bool kept = m_keep(*capture);
            baseline.removedFromDevice = !kept;
            if (kept && link && *link == baseline)
                return Outcome::skip;
            return replace(id, capture, kept ? std::optional(*capture) : std::nullopt, std::move(baseline));
        }

        CaptureResult updated;
        if (capture) {
            // Starts from the existing capture so that fields the record does not hold survive the
            // update.
            updated = *capture;
        } else {
            updated.id = id;
        }
        updated.text = dictation->text;
        // Needs the new text in place first, because the stored form is derived from it.
        updated.originalText = OptionalStoredText::derivedFrom(updated.text, dictation->originalText);
        updated.createdAt = dictation->createdAt;
        // Without a capture local is empty and differs from any digest, so a newly added capture
        // is marked as synced too.
        if (local != remote)
            updated.cleanupState = QStringLiteral("synced");
        // Reached only for a new capture, since decide reports an existing one that has no origin.
        if (!updated.localSyncOrigin)
            updated.localSyncOrigin
                = CaptureSyncOrigin { m_account, m_state.consentID, CaptureSyncOrigin::Source::remote };

        std::optional<CaptureResult> kept;
        // The test is asked about the capture as it will be after the update, not as it was.
        if (m_keep(updated))
            kept = std::move(updated);
        else
            baseline.removedFromDevice = true;
        if (link && *link == baseline && sameCapture(capture, kept))
            return Outcome::skip;
        return replace(id, capture, std::move(kept), std::move(baseline));
    }

    Outcome replace(const QUuid& id, const CaptureResult* before, std::optional<CaptureResult> after, Link link)
    {
        // With neither side only the link is written, as for a purge whose capture is already
        // gone. An entry with an empty value is different: it removes the capture.
        if (before || after)
            m_captureChanges.insert_or_assign(id, std::move(after));
        m_replacesCaptures = m_replacesCaptures || before;
        m_linkChanges.insert_or_assign(id, std::move(link));
        return Outcome::count;
    }

    const LibraryData& m_library;
    const SyncDeviceState& m_state;
    const sync::UuidSet& m_candidates;
    const sync::UuidSet& m_archived;
    const KeepTest& m_keep;
    const QUuid m_account;
    CaptureIndex m_captures;
    LinkCursor m_links;
    // A link is checked where its record first reads it, while its digests are in the cache.
    const bool m_checksLinks;
    // Each record is checked as the walk reaches it, before anything reads it.
    const bool m_checksRecords;
    std::vector<const Link*> m_checkedLinks;
    // None where the capture leaves the history.
    sync::UuidMap<std::optional<CaptureResult>> m_captureChanges;
    // Whether a change leaves a capture of the history or takes its place.
    bool m_replacesCaptures = false;
    sync::UuidMap<Link> m_linkChanges;
    LibrarySyncOutcome m_outcome;
};

// The decisions read the state by the candidates' ids alone, so a few of them are checked
// against their slice of it, at what they cost rather than what the whole replica does.
bool checksSlice(const SyncDeviceState& state, const sync::UuidSet& candidates)
{
    return candidates.size() < state.replica.records.size();
}

void validateState(const SyncDeviceState& state, const sync::UuidSet& candidates)
{
    if (checksSlice(state, candidates))
        stateSlice(state, candidates).validate();
    else
        state.validate();
}

} // namespace

// Requires that links, state and unique capture identifiers were checked by the caller; only the
// scope is tested here.
LibrarySyncOutcome applyCheckedArchiveRecords(LibraryData& library, const SyncDeviceState& state,
    const sync::UuidSet& candidates, const sync::UuidSet& archived, const KeepTest& keep)
{
    if (!state.enabledScopes.contains(SyncScope::history))
        fail(SyncFailure::disabled);
    RecordsPass pass(library, state, candidates, archived, keep, LinkChecks::done);
    // The pass only reads the caller's value, so a throw leaves it as it was.
    LibrarySyncOutcome outcome = pass.run();
    pass.finishInto(library);
    return outcome;
}

LibrarySyncOutcome applyArchiveRecords(LibraryData& library, const SyncDeviceState& state,
    const sync::UuidSet& candidates, const sync::UuidSet& archived, const KeepTest& keep)
{
    if (!state.enabledScopes.contains(SyncScope::history))
        fail(SyncFailure::disabled);
    // A slice is validated with its records before the run, so the pass need not check them.
    // Otherwise everything but the records is validated first and the walk checks those.
    const bool slice = checksSlice(state, candidates);
    RecordsPass pass(library, state, candidates, archived, keep, LinkChecks::whileVisiting,
        slice ? RecordChecks::done : RecordChecks::whileWalking);
    LibrarySyncOutcome outcome;
    try {
        // Lookups expect one capture per identifier. The failure is raised inside the try so that
        // a damaged link or state can still be reported ahead of it.
        if (pass.hasDuplicateCaptures())
            fail(SyncFailure::invalidRecord);
        if (slice)
            stateSlice(state, candidates).validate();
        else
            state.validateAllButRecords();
        outcome = pass.run();
        // Has to come before finishInto, so that a bad link no record led to also leaves the
        // library unchanged.
        pass.checkUnvisitedLinks();
    } catch (...) {
        // A damaged link is reported before the state's faults, and those before the
        // records', as when all of them are checked first.
        validateLinks(library);
        validateState(state, candidates);
        // Reached when both full checks pass; the failure then came from elsewhere, such as a
        // revision out of order, and goes on as it was.
        throw;
    }
    pass.finishInto(library);
    return outcome;
}

LibrarySyncOutcome applyRecentRecords(LibraryData& library, const SyncDeviceState& state,
    const sync::UuidSet& candidates, const sync::UuidSet& archived, const HistoryVisibility& visibility)
{
    // Holds the visibility by reference, which is enough because the test is used only until this
    // call returns.
    const KeepTest keep = [&visibility](const CaptureResult& capture) { return visibility.isCaptureVisible(capture); };
    return applyArchiveRecords(library, state, candidates, archived, keep);
}

} // namespace cantomelle::HistorySync
