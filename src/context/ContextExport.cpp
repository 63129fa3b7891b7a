/*
 * Checks a selection of entries and copies it into a ContextExport, which can then be written as
 * Markdown or JSON. makeExport does all the checking; the two writers print what the struct holds.
 * Dates in both formats pass through exportDate, which clamps them first, so an extreme date
 * prints as a boundary year instead of failing.
 */
#include "context/ContextExport.h"

#include "context/ContextError.h"
#include "context/PersonalContext.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"
#include "runtime/ReferenceDate.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cantomelle {

namespace {

const QDateTime& earliestDate()
{
    static const QDateTime date(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

const QDateTime& latestDate()
{
    static const QDateTime date(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    return date;
}

// Matches ContextDateWriter, so an entry's toJson can pass it on to its approval in place of
// dateAsNumber.
Json exportDateJson(double seconds)
{
    return toJson(exportDate(seconds));
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Every break is a separator by itself, so CR LF leaves an empty piece between them.
QStringList statementLines(const QString& text)
{
    // Four leading spaces turn each piece into Markdown code, so a statement line such as "#
    // Title" stays plain text and cannot become a heading of the export.
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (isLineBreak(c)) {
            pieces << QStringLiteral("    ") + piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no break after it and is added here; empty text still gives one line.
    pieces << QStringLiteral("    ") + piece;
    return pieces;
}

QString sourcesLine(const std::vector<ContextSourceReference>& sources)
{
    QStringList written;
    for (const ContextSourceReference& source : sources)
        written << uuidString(source.recordID) + u'@' + uuidString(source.revisionID);
    return QStringLiteral("Sources: ") + written.join(QStringLiteral(", "));
}

// With a review at 100 and expiry at 200, times 100 and 199 pass and 200 fails.
bool approvedAt(const ContextEntry& entry, double time)
{
    return entry.approval && entry.approval->revision == entry.revision && entry.approval->reviewedAt <= time
        && time < entry.approval->expiresAt;
}

} // namespace

double heldToCalendar(double seconds)
{
    static const double earliest = ReferenceDate::fromDateTime(earliestDate());
    static const double latest = ReferenceDate::fromDateTime(latestDate());
    // NaN is handled first because clamp would hand it back, and exportDate's conversion to an
    // integer would then be undefined. Infinities end at the nearer limit.
    return std::isnan(seconds) ? earliest : std::clamp(std::floor(seconds), earliest, latest);
}

QString exportDate(double seconds)
{
    // Written by hand: a share's readiness check writes two of these per entry on every redraw,
    // and QDateTime's formatter costs more than the rest of the check.
    constexpr qint64 day = 86'400;
    const qint64 held = qint64(heldToCalendar(seconds));
    // Integer division rounds toward zero, so negative values are rounded down by hand to keep the
    // time of day in 0 to 86,399. For -1 this gives day -1 and time 86,399, which is
    // 2000-12-31T23:59:59Z.
    const qint64 days = held >= 0 ? held / day : -((-held + day - 1) / day);
    const qint64 time = held - days * day;
    const QDate date = QDate(2001, 1, 1).addDays(days);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(),
        int(time / 3600), int(time / 60 % 60), int(time % 60));
    return QString::fromLatin1(text);
}

QString ContextExport::markdown() const
{
    QStringList lines { QStringLiteral("# Personal Context"), QString(),
        QStringLiteral("Reviewed statements exported by Cantomelle."), QString() };
    for (const ContextEntry& entry : entries) {
        lines << QStringLiteral("## ") + label(entry.section) + QStringLiteral(" \u00B7 ") + label(entry.kind) << QString();
        lines << QStringLiteral("Entry: ") + uuidString(entry.id) + QStringLiteral(" \u00B7 revision ")
                + QString::number(entry.revision)
              << QString();
        // The empty line added just before is needed, as indented code cannot interrupt a Markdown
        // paragraph.
        lines << statementLines(entry.text) << QString() << sourcesLine(entry.sources);
        if (entry.approval) {
            lines << QStringLiteral("Reviewed: ") + exportDate(entry.approval->reviewedAt);
            lines << QStringLiteral("Expires: ") + exportDate(entry.approval->expiresAt);
        }
        lines << QString();
    }
    return lines.join(u'\n');
}

QByteArray ContextExport::jsonData() const
{
    Json out = Json::object();
    out["version"] = version;
    out["exportedAt"] = exportDateJson(exportedAt);
    out["entries"] = jsonArray(entries, [](const ContextEntry& entry) { return entry.toJson(exportDateJson); });
    return JsonWriter::writeOrThrow(out, JsonWriteOptions { .sortedKeys = true, .escapeSlashes = true, .pretty = true });
}

ContextExport PersonalContext::makeExport(const std::set<QUuid>& selected, const ContextSourceSet& current, double time) const
{
    validate();
    if (!std::isfinite(time))
        throw ContextFailure(ContextError::invalidDocument);
    if (selected.empty())
        throw ContextFailure(ContextError::emptySelection);
    // The loop below walks the document, not the selection, so without this check an unknown
    // identifier would be dropped silently.
    if (!std::all_of(selected.begin(), selected.end(), [this](const QUuid& id) { return find(id) != nullptr; }))
        throw ContextFailure(ContextError::missingEntry);
    ContextExport out { 1, time, {} };
    for (const ContextEntry& entry : entries) {
        if (!selected.contains(entry.id))
            continue;
        // The first failing entry in document order decides the error, and a lapsed approval is
        // reported ahead of stale sources. One failure ends the whole export; no partial result is
        // returned.
        if (!approvedAt(entry, time))
            throw ContextFailure(ContextError::reviewRequired);
        if (!sourcesStillCurrent(entry.sources, current))
            throw ContextFailure(ContextError::staleSource);
        out.entries.push_back(entry);
    }
    return out;
}

} // namespace cantomelle
