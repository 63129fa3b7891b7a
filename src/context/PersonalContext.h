#pragma once

#include "context/ContextEntry.h"

#include <optional>
#include <vector>

namespace cantomelle {

struct ContextExport;

// The document of statements. Its changes are made on a working copy, which the store writes
// only once the whole document validates; each throws ContextFailure.
struct PersonalContext {
    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    // In the order they were first saved.
    std::vector<ContextEntry> entries;

    void validate() const;

    // A new entry without `id`; else an edit of the entry at `expectedRevision`, which
    // withdraws its approval.
    void saveEntry(std::optional<QUuid> id, std::optional<qint64> expectedRevision, ContextSection section,
        ContextStatementKind kind, QString text, const ContextSourceSet& sources);
    // Approves the entry's current revision while `current` still holds all its sources.
    void approve(const QUuid& id, const ContextSourceSet& current, double reviewedAt, double expiresAt);
    void revokeApproval(const QUuid& id);
    void removeEntry(const QUuid& id);
    void clear() { entries.clear(); }

    // The selected entries, in document order, when each is approved at `time` and rests on
    // sources that `current` still holds. Defined with the export.
    ContextExport makeExport(const std::set<QUuid>& selected, const ContextSourceSet& current, double time) const;


    ContextEntry* find(const QUuid& id);
    const ContextEntry* find(const QUuid& id) const;

    Json toJson() const;
    // Throws JsonDecodingError.
    static PersonalContext fromJson(const JsonValue& value);

    bool operator==(const PersonalContext&) const = default;
};

// `current` holds pairwise distinct records and every reference of `sources`.
bool sourcesStillCurrent(const std::vector<ContextSourceReference>& sources, const ContextSourceSet& current);

} // namespace cantomelle
