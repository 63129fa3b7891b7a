#pragma once

#include "ContextRecords.h"
#include "context/ContextExport.h"

namespace cantomelle::test {

// An entry approved for its revision, reviewed a day before `now`, expiring `lifetime` after it.
inline ContextEntry approvedEntry(double now, double lifetime = 90 * 86'400.0, const QString& text = QStringLiteral("Prefers short replies."))
{
    ContextEntry entry = someEntry(text);
    entry.approval = ContextApproval { entry.revision, now - 86'400, now + lifetime };
    return entry;
}

inline ContextExport exportOf(std::vector<ContextEntry> entries, double now)
{
    return ContextExport { 1, now, std::move(entries) };
}

} // namespace cantomelle::test
