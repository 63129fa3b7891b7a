#pragma once

#include "context/ContextEntry.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace cantomelle {

// A checked snapshot of approved statements, written as Markdown or JSON.
struct ContextExport {
    qint64 version = 1;
    double exportedAt = 0;
    // Complete and unchanged, in document order; each carries its approval.
    std::vector<ContextEntry> entries;

    QString markdown() const;
    // Pretty, sorted keys, "/" escaped, dates as ISO 8601 text. Throws JsonEncodingError.
    QByteArray jsonData() const;

    bool operator==(const ContextExport&) const = default;
};

// A hand-edited file may hold any finite date (1e300 among them): for display and export it
// is held to the whole seconds of the years 1 to 9999, rounded down.
double heldToCalendar(double seconds);

// `seconds` since 2001 as "2026-05-01T09:30:00Z", held to the calendar first.
QString exportDate(double seconds);

} // namespace cantomelle
