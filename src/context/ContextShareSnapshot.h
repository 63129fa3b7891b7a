#pragma once

#include "runtime/Json.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace cantomelle {

struct ContextExport;

// The entries one share carries, as the receiving application reads them.
struct ContextShareSnapshot {
    static constexpr std::size_t maxEntries = 100;
    static constexpr qsizetype maxEncodedBytes = 250'000;
    static constexpr double longestShare = 2'592'000;

    struct Entry {
        // Lower-case hyphenated.
        QString id;
        qint64 revision = 0;
        QString section;
        QString kind;
        QString text;
        // "2026-03-01T09:30:00Z".
        QString reviewedAt;
        QString expiresAt;

        bool operator==(const Entry&) const = default;
    };

    qint64 version = 1;
    std::vector<Entry> entries;
    // Seconds since 2001: the earliest of 30 days on and every approval's expiry.
    double expiresAt = 0;

    // Keys "version", "entries" and "expiresAt". The expiry travels with the entries so that a
    // service keeping each entry's own, later expiry cannot share past the date the person
    // agreed to.
    Json toJson() const;
    // Compact, "/" escaped: the bytes JsonWriter gives for toJson().
    QByteArray jsonData() const;

    bool operator==(const ContextShareSnapshot&) const = default;
};

// The snapshot of `source` at `now`: 1 to 100 entries, each approved for its revision, reviewed
// no later than now and not yet expired, encoded in at most 250,000 bytes; otherwise throws
// ContextShareFailure `invalidSelection`. Pure.
ContextShareSnapshot makeContextShareSnapshot(const ContextExport& source, double now);

} // namespace cantomelle
