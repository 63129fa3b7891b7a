/*
 * Edits and checks the document of context statements in memory. Entries are found by id; an edit
 * must name the revision it was based on, raises it by one and drops the approval, so an approval
 * belongs to one exact revision. Refusals are thrown as ContextFailure before the document is
 * touched. Reading from JSON does not validate, so a caller must run `validate` on the result.
 */
#include "context/PersonalContext.h"

#include "context/ContextError.h"
#include "runtime/JsonCoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace cantomelle {

namespace {

[[noreturn]] void fail(ContextError error)
{
    throw ContextFailure(error);
}

// The set is ordered by id bytes, while the stored list follows the text form of the record id.
// The stable sort keeps references to the same record in the set's order, by revision.
std::vector<ContextSourceReference> sortedSources(const ContextSourceSet& sources)
{
    std::vector<ContextSourceReference> sorted(sources.begin(), sources.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const ContextSourceReference& a, const ContextSourceReference& b) {
        return uuidString(a.recordID) < uuidString(b.recordID);
    });
    return sorted;
}

} // namespace

bool sourcesStillCurrent(const std::vector<ContextSourceReference>& sources, const ContextSourceSet& current)
{
    // One record at two revisions makes `current` ambiguous: {(A, r1), (A, r2)} gives false
    // whatever `sources` holds. Without such a pair, empty `sources` give true.
    std::set<QUuid> records;
    for (const ContextSourceReference& reference : current) {
        if (!records.insert(reference.recordID).second)
            return false;
    }
    return std::all_of(sources.begin(), sources.end(),
        [&](const ContextSourceReference& source) { return current.contains(source); });
}

void PersonalContext::validate() const
{
    if (version != currentVersion)
        fail(ContextError::unsupportedVersion);
    // Ids must be unique because `find` returns the first match, and a second entry with the same
    // id could not be reached.
    std::set<QUuid> ids;
    for (const ContextEntry& entry : entries) {
        if (!ids.insert(entry.id).second)
            fail(ContextError::invalidDocument);
    }
    for (const ContextEntry& entry : entries)
        entry.validate();
}

// The pointer goes into the vector, so adding or removing an entry can invalidate it.
ContextEntry* PersonalContext::find(const QUuid& id)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const ContextEntry& e) { return e.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

const ContextEntry* PersonalContext::find(const QUuid& id) const
{
    return const_cast<PersonalContext*>(this)->find(id);
}

void PersonalContext::saveEntry(std::optional<QUuid> id, std::optional<qint64> expectedRevision,
    ContextSection section, ContextStatementKind kind, QString text, const ContextSourceSet& sources)
{
    // Starts as a new entry: fresh id, revision 1, no approval. An edit below replaces the id and
    // revision but leaves the approval empty, which is how it is withdrawn.
    ContextEntry saved { QUuid::createUuid(), 1, section, kind, std::move(text), sortedSources(sources), std::nullopt };
    if (!id) {
        saved.validate();
        entries.push_back(std::move(saved));
        return;
    }
    ContextEntry* entry = find(*id);
    // A caller that names a revision has seen the entry, so its absence means it was removed since
    // and calls for a review.
    if (!entry)
        fail(expectedRevision ? ContextError::reviewRequired : ContextError::missingEntry);
    // An edit without a revision is refused too. With the entry at 3, an expected 3 saves revision
    // 4, and an expected 2 throws `reviewRequired`.
    if (!expectedRevision || *expectedRevision != entry->revision)
        fail(ContextError::reviewRequired);
    // Adding one to the largest qint64 would overflow, which is undefined for signed integers.
    if (entry->revision == std::numeric_limits<qint64>::max())
        fail(ContextError::invalidEntry);
    saved.id = entry->id;
    saved.revision = entry->revision + 1;
    // Validated before the assignment, so a refused edit leaves the old entry and its approval in
    // place.
    saved.validate();
    *entry = std::move(saved);
}

void PersonalContext::approve(const QUuid& id, const ContextSourceSet& current, double reviewedAt, double expiresAt)
{
    ContextEntry* entry = find(id);
    if (!entry)
        fail(ContextError::missingEntry);
    // NaN and infinities are refused, and the expiry must be strictly later: 100 to 100 fails, 100
    // to 101 passes.
    if (!std::isfinite(reviewedAt) || !std::isfinite(expiresAt) || !(expiresAt > reviewedAt))
        fail(ContextError::invalidExpiry);
    if (!sourcesStillCurrent(entry->sources, current))
        fail(ContextError::staleSource);
    // Stores the revision being approved and replaces an earlier approval of the entry.
    entry->approval = ContextApproval { entry->revision, reviewedAt, expiresAt };
}

void PersonalContext::revokeApproval(const QUuid& id)
{
    ContextEntry* entry = find(id);
    if (!entry)
        fail(ContextError::missingEntry);
    entry->approval.reset();
}

void PersonalContext::removeEntry(const QUuid& id)
{
    // Searches by itself instead of calling `find`, because `erase` needs an iterator.
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const ContextEntry& e) { return e.id == id; });
    if (found == entries.end())
        fail(ContextError::missingEntry);
    entries.erase(found);
}

Json PersonalContext::toJson() const
{
    Json out = Json::object();
    out["version"] = version;
    out["entries"] = jsonArray(entries, [](const ContextEntry& entry) { return entry.toJson(); });
    return out;
}

PersonalContext PersonalContext::fromJson(const JsonValue& value)
{
    const JsonObjectReader reader(value);
    return { reader.integer("version"), reader.list<ContextEntry>("entries", ContextEntry::fromJson) };
}

} // namespace cantomelle
