/*
 * Checks one entry against its rules and converts it to and from JSON. Decoding and checking are
 * separate steps: fromJson only reads the fields, so an entry with blank text or an ill-fitting
 * approval decodes and is refused once validate runs. An entry without an approval is valid, and
 * its JSON then has no "approval" key.
 */
#include "context/ContextEntry.h"

#include "context/ContextError.h"
#include "runtime/JsonCoding.h"

#include <cmath>
#include <set>

namespace cantomelle {

namespace {

// Only the record identifier is compared, so two revisions of the same dictation count as a
// duplicate.
bool hasDistinctRecords(const std::vector<ContextSourceReference>& sources)
{
    std::set<QUuid> seen;
    for (const ContextSourceReference& source : sources) {
        if (!seen.insert(source.recordID).second)
            return false;
    }
    return true;
}

// An approval for revision 3 stops fitting once the entry is at revision 4. Equal dates fail too,
// since the period would be empty.
bool approvalFits(const ContextApproval& approval, qint64 revision)
{
    return approval.revision == revision && std::isfinite(approval.reviewedAt) && std::isfinite(approval.expiresAt)
        && approval.expiresAt > approval.reviewedAt;
}

} // namespace

void ContextEntry::validate() const
{
    // The size is measured before trimming, so trailing white space counts.
    const bool valid = revision >= 1 && !text.trimmed().isEmpty() && text.toUtf8().size() <= maxTextBytes
        && !sources.empty() && sources.size() <= maxSources && hasDistinctRecords(sources)
        && (!approval || approvalFits(*approval, revision));
    if (!valid)
        throw ContextFailure(ContextError::invalidEntry);
}

Json ContextEntry::toJson(ContextDateWriter date) const
{
    Json out = Json::object();
    // The namespace is spelled out because the member toJson hides the free functions of that name
    // here.
    out["id"] = cantomelle::toJson(id);
    out["revision"] = revision;
    out["section"] = cantomelle::toJson(section);
    out["kind"] = cantomelle::toJson(kind);
    out["text"] = cantomelle::toJson(text);
    out["sources"] = jsonArray(sources);
    if (approval)
        out["approval"] = approval->toJson(date);
    return out;
}

ContextEntry ContextEntry::fromJson(const JsonValue& value)
{
    const JsonObjectReader reader(value);
    ContextEntry entry;
    entry.id = reader.uuid("id");
    entry.revision = reader.integer("revision");
    entry.section = readRawValue<ContextSection>(reader, "section");
    entry.kind = readRawValue<ContextStatementKind>(reader, "kind");
    entry.text = reader.string("text");
    entry.sources = reader.list<ContextSourceReference>("sources", ContextSourceReference::fromJson);
    entry.approval = reader.optionalDecode("approval", ContextApproval::fromJson);
    return entry;
}

} // namespace cantomelle
