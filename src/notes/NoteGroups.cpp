#include "notes/NoteGroups.h"

#include "notes/NotesFilter.h"
#include "runtime/ReferenceDate.h"

namespace cantomelle::NoteGroups {

QString groupTitle(double updatedAt, const QDate& today, const QLocale& locale)
{
    const std::optional<QDateTime> date = ReferenceDate::toDateTime(updatedAt);
    const qint64 days = date && today.isValid() ? date->toLocalTime().date().daysTo(today) : 0;
    if (days < 1)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days <= 6)
        return QStringLiteral("Previous 7 Days");
    if (days <= 29)
        return QStringLiteral("Previous 30 Days");
    return ReferenceDate::format(updatedAt, QStringLiteral("yMMMM"), locale);
}

std::vector<NoteGroup> groups(std::vector<const SavedNote*> notes, double now, const QLocale& locale)
{
    const std::optional<QDateTime> current = ReferenceDate::toDateTime(now);
    const QDate today = current ? current->toLocalTime().date() : QDate();
    sortNewestFirst(notes);
    std::vector<NoteGroup> result;
    for (const SavedNote* note : notes) {
        const QString title = groupTitle(note->updatedAt, today, locale);
        auto group = std::find_if(result.begin(), result.end(), [&](const NoteGroup& g) { return g.title == title; });
        if (group == result.end())
            group = result.insert(result.end(), NoteGroup { title, {} });
        group->notes.push_back(note);
    }
    return result;
}

} // namespace cantomelle::NoteGroups
